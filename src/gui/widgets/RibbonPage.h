#pragma once
// The page of one ribbon tab: its groups, left to right.

#include <QString>
#include <QWidget>

class QHBoxLayout;
class RibbonGroup;

class RibbonPage : public QWidget {
    Q_OBJECT
public:
    RibbonPage(const QString& name, const QString& caption, QWidget* parent);
    RibbonGroup* AddGroup(const QString& caption, const QString& name = QString());
    QString caption() const { return caption_; }

private:
    QHBoxLayout* layout_;
    QString caption_;
};
