#pragma once
// Checks that every control under a window can be found by what the user
// reads on it: buttons, check boxes, radio buttons and tabs by their text,
// boxes (text, combo, spin) by a non-empty accessible name -- their caption,
// set explicitly or taken by Qt from the label whose buddy they are.
//
//   QVERIFY2(UnnamedControls(window).isEmpty(), qPrintable(UnnamedControls(window).join("\n")));

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QAccessible>
#include <QComboBox>
#include <QLineEdit>
#include <QStringList>
#include <QTabBar>
#include <QWidget>

inline QString AccessibleName(QObject* o)
{
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(o);
    return a ? a->text(QAccessible::Name) : QString();
}

// One line per control whose accessible name is missing or differs from its
// caption: "<class> <objectName>: name \"...\" caption \"...\"".
inline QStringList UnnamedControls(QWidget* root)
{
    QStringList problems;
    auto report = [&](QWidget* w, const QString& name, const QString& caption) {
        problems << QStringLiteral("%1 %2: name \"%3\", caption \"%4\"")
                        .arg(QString::fromLatin1(w->metaObject()->className()), w->objectName(), name, caption);
    };
    QList<QWidget*> widgets = root->findChildren<QWidget*>();
    widgets.prepend(root);
    for (QWidget* w : widgets) {
        if (auto* b = qobject_cast<QAbstractButton*>(w)) {
            QString caption = b->text();
            caption.remove(QLatin1Char('&'));
            // A button inside a text box (the "..." of a box with a button)
            // shows only an icon: it needs a name of its own.
            if (qobject_cast<QLineEdit*>(b->parent()) && b->isVisibleTo(b->parentWidget())) {
                if (AccessibleName(b).trimmed().isEmpty())
                    report(w, AccessibleName(b),
                           QStringLiteral("(icon only, inside %1)").arg(b->parent()->objectName()));
                continue;
            }
            if (caption.isEmpty() || (b->parent() && qobject_cast<QAbstractSpinBox*>(b->parent())))
                continue; // icon-only tool buttons are named by their tooltip elsewhere
            if (AccessibleName(b) != caption)
                report(w, AccessibleName(b), caption);
        } else if (auto* tabs = qobject_cast<QTabBar*>(w)) {
            QAccessibleInterface* a = QAccessible::queryAccessibleInterface(tabs);
            for (int i = 0; a && i < tabs->count(); ++i) {
                QAccessibleInterface* tab = a->child(i);
                const QString name = tab ? tab->text(QAccessible::Name) : QString();
                if (name != tabs->tabText(i))
                    report(w, name, tabs->tabText(i));
            }
        } else if (qobject_cast<QLineEdit*>(w) || qobject_cast<QComboBox*>(w) || qobject_cast<QAbstractSpinBox*>(w)) {
            // the text field inside a combo or spin box belongs to its owner
            if (qobject_cast<QLineEdit*>(w)
                && (qobject_cast<QComboBox*>(w->parent()) || qobject_cast<QAbstractSpinBox*>(w->parent())))
                continue;
            const QString caption = w->property("caption").toString();
            const QString name = AccessibleName(w);
            if (name.isEmpty() || (!caption.isEmpty() && name != caption))
                report(w, name, caption);
        }
    }
    return problems;
}
