/*
 * Builds the ribbon as three stacked rows: a top row with the quick-access button and the context
 * strip, a tab row with the application button and the tab bar, and a fixed-height stack of pages.
 * AddTab appends to pages_, pageContext_, the stack and the tab bar together, so a tab's index in
 * the bar is its page's index in pages_. Contexts keep their pages and a visible flag; showing or
 * hiding a context toggles its tabs and repaints the strip, which draws a coloured band above the
 * shown contextual tabs. The event filter keeps only the selected page shown, paints the strip and
 * repaints it when the tab bar changes geometry.
 */
#include "Ribbon.h"

#include "RibbonPage.h"
#include "RibbonStyle.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QStackedWidget>
#include <QTabBar>
#include <QToolButton>
#include <QVBoxLayout>

Ribbon::Ribbon(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Ribbon"));
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);

    // Top row: quick-access button, then the strip that names the contexts.
    auto* top = new QHBoxLayout;
    top->setContentsMargins(4, 0, 0, 0);
    top->setSpacing(4);
    quickButton_ = new QToolButton(this);
    quickButton_->setObjectName(QStringLiteral("QuickAccessToolbar"));
    quickButton_->setAutoRaise(true);
    quickButton_->setPopupMode(QToolButton::InstantPopup);
    quickButton_->setFixedHeight(20);
    top->addWidget(quickButton_);
    strip_ = new QWidget(this);
    strip_->setObjectName(QStringLiteral("ContextStrip"));
    strip_->setFixedHeight(20);
    // The strip paints nothing of its own: its Paint event is taken in eventFilter and drawn by
    // paintContextStrip.
    strip_->installEventFilter(this);
    top->addWidget(strip_, 1);
    v->addLayout(top);

    // Tab row: application button, then the tabs.
    auto* tabs = new QHBoxLayout;
    tabs->setContentsMargins(0, 0, 0, 0);
    tabs->setSpacing(2);
    appButton_ = new QToolButton(this);
    appButton_->setObjectName(QStringLiteral("ApplicationButton"));
    appButton_->setText(QStringLiteral("文件"));
    appButton_->setFixedSize(60, 24);
    connect(appButton_, &QToolButton::clicked, this, &Ribbon::applicationButtonClicked);
    tabs->addWidget(appButton_);
    tabBar_ = new QTabBar(this);
    tabBar_->setObjectName(QStringLiteral("RibbonTabBar"));
    tabBar_->setDrawBase(false);
    tabBar_->setExpanding(false);
    tabBar_->setUsesScrollButtons(false);
    // Watched so the strip is repainted whenever the tabs move or resize, since the bands are
    // placed from the tab rectangles.
    tabBar_->installEventFilter(this);
    tabs->addWidget(tabBar_, 1);
    v->addLayout(tabs);

    stack_ = new QStackedWidget(this);
    stack_->setObjectName(QStringLiteral("RibbonPages"));
    stack_->setFixedHeight(104);
    v->addWidget(stack_);

    // The tab index picks the page at the same index in pages_; an index out of range, such as -1
    // for an empty bar, leaves the stack as it is and only hides stray pages and repaints.
    connect(tabBar_, &QTabBar::currentChanged, this, [this](int i) {
        if (i >= 0 && i < pages_.size())
            stack_->setCurrentWidget(pages_[i]);
        hideOtherPages();
        strip_->update();
    });
    // Applied here so the style sheet and focusColor_ are set before any caller reads them.
    SetColorScheme(QStringLiteral("blue"));
}

int Ribbon::AddContext(const QString& designCaption, const QColor& color)
{
    // A new context starts hidden (visible defaults to false); the first call returns 0, the
    // second 1, and that number is what AddTab and the context calls take.
    Context c;
    c.caption = designCaption;
    c.color = color;
    contexts_ << c;
    return contexts_.size() - 1;
}

RibbonPage* Ribbon::AddTab(const QString& name, const QString& caption, int context)
{
    auto* page = new RibbonPage(name, caption, stack_);
    // The filter sees this page's Show events, so it can be hidden again whenever it is shown
    // while not the current page.
    page->installEventFilter(this);
    pages_ << page;
    pageContext_ << context;
    stack_->addWidget(page);
    const int i = tabBar_->addTab(caption);
    // A context out of range, including the default -1, gives an ordinary tab: always visible,
    // default colour, not listed in any context.
    if (context >= 0 && context < contexts_.size()) {
        contexts_[context].pages << page;
        tabBar_->setTabTextColor(i, contexts_[context].color.darker(150));
        // A tab added to a context that is hidden starts hidden.
        tabBar_->setTabVisible(i, contexts_[context].visible);
    }
    return page;
}

int Ribbon::indexOf(RibbonPage* page) const
{
    return pages_.indexOf(page);
}

void Ribbon::SetContextCaption(int context, const QString& caption)
{
    if (context < 0 || context >= contexts_.size())
        return;
    contexts_[context].caption = caption;
    strip_->update();
}

QString Ribbon::ContextCaption(int context) const
{
    return context >= 0 && context < contexts_.size() ? contexts_[context].caption : QString();
}

void Ribbon::ActivateContext(int context)
{
    if (context < 0 || context >= contexts_.size())
        return;
    Context& c = contexts_[context];
    c.visible = true;
    for (RibbonPage* p : c.pages)
        tabBar_->setTabVisible(indexOf(p), true);
    // The loop above has just shown this tab, so SelectTab, which ignores hidden tabs, does select
    // it.
    if (!c.pages.isEmpty())
        SelectTab(c.pages.first());
    strip_->update();
}

void Ribbon::HideContext(int context)
{
    if (context < 0 || context >= contexts_.size())
        return;
    Context& c = contexts_[context];
    c.visible = false;
    // Decided before the tabs are hidden, so it rests on the tab that was current when the call
    // began.
    const bool currentHidden = c.pages.contains(CurrentTab());
    for (RibbonPage* p : c.pages)
        tabBar_->setTabVisible(indexOf(p), false);
    if (currentHidden) {
        // Back to the first tab that is still shown.
        for (int i = 0; i < pages_.size(); ++i) {
            if (tabBar_->isTabVisible(i)) {
                tabBar_->setCurrentIndex(i);
                break;
            }
        }
    }
    strip_->update();
}

bool Ribbon::IsContextVisible(int context) const
{
    return context >= 0 && context < contexts_.size() && contexts_[context].visible;
}

RibbonPage* Ribbon::CurrentTab() const
{
    const int i = tabBar_->currentIndex();
    return i >= 0 && i < pages_.size() ? pages_[i] : nullptr;
}

void Ribbon::SelectTab(RibbonPage* page)
{
    const int i = indexOf(page);
    if (i >= 0 && tabBar_->isTabVisible(i))
        tabBar_->setCurrentIndex(i);
}

bool Ribbon::IsTabShown(RibbonPage* page) const
{
    const int i = indexOf(page);
    return i >= 0 && tabBar_->isTabVisible(i);
}

QStringList Ribbon::ShownTabCaptions() const
{
    QStringList captions;
    for (int i = 0; i < pages_.size(); ++i) {
        if (tabBar_->isTabVisible(i))
            captions << pages_[i]->caption();
    }
    return captions;
}

void Ribbon::SetColorScheme(const QString& scheme)
{
    // Any name but "gold", including an empty one, falls back to "blue", so ColorScheme only ever
    // returns one of the two.
    scheme_ = scheme == QStringLiteral("gold") ? scheme : QStringLiteral("blue");
    const bool gold = scheme_ == QStringLiteral("gold");
    const QString base = gold ? QStringLiteral("#f3ead2") : QStringLiteral("#dfe9f5");
    const QString pageTop = gold ? QStringLiteral("#fffdf6") : QStringLiteral("#fdfeff");
    const QString pageBottom = gold ? QStringLiteral("#efe2bd") : QStringLiteral("#d5e2f2");
    const QString border = gold ? QStringLiteral("#c9b27a") : QStringLiteral("#a7bfdc");
    const QString caption = gold ? QStringLiteral("#6b5524") : QStringLiteral("#3e5f8a");
    const QString app = gold ? QStringLiteral("#b8860b") : QStringLiteral("#2b5797");
    // The focus ring: dark enough to stand out (3:1 or more) against white
    // boxes and against the scheme's own pages.
    focusColor_ = gold ? QColor(0x9c, 0x3d, 0x00) : QColor(0x1a, 0x56, 0xc7);
    // The arguments fill %1 to %6 in order: base, pageTop, pageBottom, border, caption, app; %2 is
    // reused for the selected tab so it blends into the top of the page below it.
    setStyleSheet(
        QStringLiteral(
            "Ribbon { background: %1; }"
            "QStackedWidget#RibbonPages { background: qlineargradient(x1:0,y1:0,x2:0,y2:1, stop:0 %2, stop:1 %3);"
            "  border: 1px solid %4; }"
            "QWidget[ribbonPage=\"true\"] { background: transparent; }"
            "QFrame[ribbonGroup=\"true\"] { border-right: 1px solid %4; background: transparent; }"
            "QLabel[ribbonGroupCaption=\"true\"] { color: %5; }"
            "QToolButton { border: 1px solid transparent; border-radius: 2px; padding: 1px 3px; }"
            "QToolButton:hover { background: #fde49b; border-color: #e3b14b; }"
            "QToolButton:pressed { background: #f8c46a; }"
            "QToolButton:disabled { color: #8d8d8d; }"
            "QToolButton#ApplicationButton { background: %6; color: white; font-weight: bold; border-radius: 0; }"
            "QTabBar::tab { background: transparent; border: 1px solid transparent; padding: 3px 18px; margin-right: "
            "1px; }"
            "QTabBar::tab:selected { background: %2; border: 1px solid %4; border-bottom-color: %2; }"
            "QTabBar::tab:hover:!selected { background: rgba(255,255,255,120); }")
            .arg(base, pageTop, pageBottom, border, caption, app));
    // Without this attribute a plain QWidget subclass does not paint the style sheet's background
    // rule.
    setAttribute(Qt::WA_StyledBackground, true);
}

// Exactly one page is on screen, the selected one: a page shown while another
// is selected (a drop-down or a dialog handing the focus back into a page of
// a tab no longer selected) would be painted over the selected page and take
// its clicks.
void Ribbon::hideOtherPages()
{
    // The current page is kept; pages already hidden are skipped, so only stray shown pages are
    // hidden.
    QWidget* current = stack_->currentWidget();
    for (RibbonPage* page : std::as_const(pages_)) {
        if (page != current && !page->isHidden())
            page->hide();
    }
}

bool Ribbon::eventFilter(QObject* watched, QEvent* event)
{
    // Any page of this ribbon other than the current one is hidden as soon as it is shown;
    // returning false still lets the Show event reach the page.
    if (event->type() == QEvent::Show) {
        auto* page = qobject_cast<RibbonPage*>(watched);
        if (page && page != stack_->currentWidget() && pages_.contains(page)) {
            page->hide();
            return false;
        }
    }
    // Returning true stops the strip's own paint, so only the bands are drawn.
    if (watched == strip_ && event->type() == QEvent::Paint) {
        paintContextStrip(strip_);
        return true;
    }
    if (watched == tabBar_
        && (event->type() == QEvent::Resize || event->type() == QEvent::Move || event->type() == QEvent::LayoutRequest))
        strip_->update();
    return QWidget::eventFilter(watched, event);
}

// Above each shown contextual tab: a band in the context's colour with the
// context's caption.
void Ribbon::paintContextStrip(QWidget* strip)
{
    QPainter p(strip);
    p.setRenderHint(QPainter::Antialiasing);
    for (const Context& c : contexts_) {
        if (!c.visible || c.pages.isEmpty())
            continue;
        // The band starts empty; uniting an empty rect with another yields the other, so the band
        // ends as the union of the context's tab rectangles in Ribbon coordinates.
        QRect band;
        for (RibbonPage* page : c.pages) {
            const int i = indexOf(page);
            const QRect r = tabBar_->tabRect(i);
            band = band.united(QRect(tabBar_->mapTo(this, r.topLeft()), r.size()));
        }
        // mapTo(this, …) on the ribbon itself changes nothing, so this is the band's left edge
        // less the strip's left edge, both in ribbon coordinates: a band at x 150 over a strip
        // starting at x 40 is drawn at 110 in the strip.
        const int x = mapTo(this, band.topLeft()).x() - strip->mapTo(this, QPoint(0, 0)).x();
        // Leaves a 2-pixel gap at the top: a 20-pixel strip gives an 18-pixel band.
        const QRect rect(x, 2, band.width(), strip->height() - 2);
        QLinearGradient g(0, rect.top(), 0, rect.bottom());
        g.setColorAt(0, c.color.lighter(160));
        g.setColorAt(1, c.color);
        p.setPen(c.color.darker(130));
        p.setBrush(g);
        // Pulling the right edge in by one keeps the outline's right side inside the band's width.
        p.drawRect(rect.adjusted(0, 0, -1, 0));
        p.setPen(c.color.darker(220));
        // The caption is elided to the band width less 4, leaving about 2 pixels on each side.
        p.drawText(rect, Qt::AlignCenter, p.fontMetrics().elidedText(c.caption, Qt::ElideRight, rect.width() - 4));
    }
}
