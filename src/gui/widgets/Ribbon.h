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

#include <QColor>
#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>

class QStackedWidget;
class QTabBar;
class QToolButton;
class RibbonPage;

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
    // The colour of the focus ring in this scheme.
    QColor FocusColor() const { return focusColor_; }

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
    QColor focusColor_;
};
