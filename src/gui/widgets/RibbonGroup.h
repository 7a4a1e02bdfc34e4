#pragma once
// A group of a ribbon page, with its caption at the bottom: large buttons
// (icon over text) and columns of small items (small buttons, captioned text
// boxes, combo boxes, spin boxes, radio groups).

#include <QFrame>
#include <QList>
#include <QPair>
#include <QString>

class QComboBox;
class QHBoxLayout;
class QIcon;
class QLabel;
class QLineEdit;
class QSpinBox;
class QToolButton;
class QVBoxLayout;
class RibbonRadioGroup;

class RibbonGroup : public QFrame {
    Q_OBJECT
public:
    RibbonGroup(const QString& caption, QWidget* parent);

    QToolButton* AddLargeButton(const QString& name, const QString& caption, const QIcon& icon);
    QToolButton* AddSmallButton(const QString& name, const QString& caption, const QIcon& icon);
    QLineEdit* AddTextBox(const QString& name, const QString& caption, int width);
    QComboBox* AddComboBox(const QString& name, const QString& caption, int width);
    QSpinBox* AddSpinBox(const QString& name, const QString& caption, int width, int min, int max, int value);
    RibbonRadioGroup* AddRadioGroup(const QString& name, const QList<QPair<QString, QString>>& items);
    // A small button not yet placed, for AddRow.
    QToolButton* MakeSmallButton(const QString& name, const QString& caption, const QIcon& icon);
    // Several small items side by side in one row of the current column.
    void AddRow(const QList<QWidget*>& widgets);
    // A vertical line; the next small item starts a new column.
    void AddSeparator();
    // The next small item starts a new column.
    void NewColumn();

    QString caption() const;

private:
    QToolButton* makeButton(const QString& name, const QString& caption, const QIcon& icon, int iconSize,
                            Qt::ToolButtonStyle style);
    void addSmall(QWidget* w);
    QWidget* captioned(const QString& caption, QWidget* editor);
    QHBoxLayout* columns_;
    QVBoxLayout* column_ = nullptr;
    int columnItems_ = 0;
    QLabel* captionLabel_;
};
