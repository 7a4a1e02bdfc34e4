#pragma once
// An Office-style ribbon built from Qt widgets: an application button, a
// quick-access button, a row of tabs and one page per tab. A page holds
// groups with a caption at the bottom; a group holds large buttons (icon over
// text) and columns of small items (small buttons, captioned text boxes,
// combo boxes, spin boxes, radio groups).
//
// Tabs may belong to a context: a contextual tab is shown only while its
// context is visible, is drawn in the context's colour and has the context's
// caption above it. Every item carries its caption in the property "caption"
// and as its accessible name, so assistive tools find it by what it reads.

#include <QFrame>
#include <QList>
#include <QString>
#include <QWidget>

class QAction;
class QBoxLayout;
class QComboBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QMenu;
class QRadioButton;
class QSpinBox;
class QStackedWidget;
class QTabBar;
class QToolButton;
class QVBoxLayout;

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

class Ribbon : public QWidget {
    Q_OBJECT
public:
    explicit Ribbon(QWidget* parent = nullptr);

    // Contexts are numbered in the order they are added, from 0.
    int AddContext(const QString& designCaption, const QColor& color);
    RibbonPage* AddTab(const QString& name, const QString& caption, int context = -1);

    void SetContextCaption(int context, const QString& caption);
    QString ContextCaption(int context) const;
    // Shows the context's tabs and selects its first one.
    void ActivateContext(int context);
    void HideContext(int context);
    bool IsContextVisible(int context) const;
    int ContextCount() const { return contexts_.size(); }

    RibbonPage* CurrentTab() const;
    void SelectTab(RibbonPage* page);
    bool IsTabShown(RibbonPage* page) const;
    // The captions of the tabs shown, left to right.
    QStringList ShownTabCaptions() const;

    QToolButton* ApplicationButton() const { return appButton_; }
    QToolButton* QuickAccessButton() const { return quickButton_; }
    QTabBar* TabBar() const { return tabBar_; }

    // "blue" or "gold".
    void SetColorScheme(const QString& scheme);
    QString ColorScheme() const { return scheme_; }

signals:
    void applicationButtonClicked();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Context {
        QString caption;
        QColor color;
        bool visible = false;
        QList<RibbonPage*> pages;
    };
    int indexOf(RibbonPage* page) const;
    void paintContextStrip(QWidget* strip);
    void hideOtherPages();

    QToolButton* appButton_;
    QToolButton* quickButton_;
    QWidget* strip_;
    QTabBar* tabBar_;
    QStackedWidget* stack_;
    QList<RibbonPage*> pages_;
    QList<int> pageContext_;
    QList<Context> contexts_;
    QString scheme_;
};
