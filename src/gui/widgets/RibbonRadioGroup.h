#pragma once
// A ribbon item: a column of radio buttons with a value text each.

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QWidget>

class QRadioButton;

// A radio group whose value is the value text of the checked item.
class RibbonRadioGroup : public QWidget {
    Q_OBJECT
public:
    RibbonRadioGroup(const QList<QPair<QString, QString>>& captionsAndValues, QWidget* parent = nullptr);
    QString value() const;
    void setValue(const QString& value);
    QRadioButton* item(int index) const { return buttons_.value(index); }
signals:
    void valueChanged(const QString& value);

private:
    QList<QRadioButton*> buttons_;
    QStringList values_;
};
