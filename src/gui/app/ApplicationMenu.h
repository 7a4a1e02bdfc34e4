#pragma once
// The application menu: a page over the whole main window with the help text
// on the right and, on the left, ← (back), 帮助, the features' commands and
// 退出 (closes the active window). Opened by the ribbon's application
// button; every command closes it first.

#include <QList>
#include <QObject>
#include <QString>

class QIcon;
class QLabel;
class QToolButton;
class QVBoxLayout;
class QWidget;

class ApplicationMenu : public QObject {
    Q_OBJECT
public:
    // The page is a child of `window`, hidden until Show(true).
    explicit ApplicationMenu(QWidget* window);

    void Show(bool show);
    // Lays the page over the whole window again (after a resize).
    void Relayout();
    // A command above 退出; a click closes the menu, then runs what the
    // caller connects to the button.
    QToolButton* AddCommand(const QString& name, const QString& caption, const QIcon& icon);

    QWidget* Page() const { return page_; }
    QLabel* Logo() const { return logo_; }

signals:
    // 退出 was clicked (the menu is already closed).
    void exitClicked();

private:
    QWidget* window_;
    QWidget* page_ = nullptr;
    QLabel* logo_ = nullptr;
    QVBoxLayout* nav_ = nullptr;
};
