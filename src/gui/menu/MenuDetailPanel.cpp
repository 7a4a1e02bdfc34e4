/*
 * Holds the detail editors of one menu entry. Show() copies the entry into entry_ and fills the
 * editors while loading_ is set, so filling neither writes back nor emits EntryEdited. Afterwards
 * each editor writes only its own field into entry_ when the user changes it. NullableSpinBox uses
 * INT_MIN as the blank (NULL) value for 序列. SetEditable switches between browsing and editing, and
 * the check boxes revert any toggle made while browsing.
 */
#include "gui/menu/MenuDetailPanel.h"

#include "core/menu/MenuTable.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include <climits>
#include <iterator>

// ---------------------------------------------------------------- spin box

NullableSpinBox::NullableSpinBox(QWidget* parent) : QSpinBox(parent)
{
    // The whole int range is allowed so that INT_MIN can serve as the blank value below every real
    // number.
    setRange(INT_MIN, INT_MAX);
    // At the minimum the box shows this blank text instead of a number.
    setSpecialValueText(QStringLiteral(" "));
    setValue(INT_MIN);
}

void NullableSpinBox::SetText(const QString& number)
{
    bool ok = false;
    const int n = number.trimmed().toInt(&ok);
    // A literal INT_MIN is not accepted as a number, because Text() would read it back as empty.
    if (ok && n != INT_MIN) {
        setValue(n);
        return;
    }
    // Not a whole number within range (a fraction, empty): shown rounded or blank.
    const double d = number.trimmed().toDouble(&ok);
    // For example, "2.6" shows as 3, while "abc", "" or a value beyond the int range shows as
    // blank. Only the display is rounded; entry_ keeps the text it was given.
    setValue(ok && d > INT_MIN && d <= INT_MAX ? qRound(d) : INT_MIN);
}

QString NullableSpinBox::Text() const
{
    // The blank value reads back as an empty string, never as a number.
    return value() == INT_MIN ? QString() : QString::number(value());
}

void NullableSpinBox::stepBy(int steps)
{
    // Stepping from blank gives 1 upward and 0 downward, instead of INT_MIN plus or minus one.
    if (value() == INT_MIN)
        setValue(steps > 0 ? 1 : 0);
    else
        QSpinBox::stepBy(steps);
}

QValidator::State NullableSpinBox::validate(QString& input, int& pos) const
{
    // Clearing the box is valid input, and valueFromText turns it into the blank value.
    if (input.trimmed().isEmpty())
        return QValidator::Acceptable;
    return QSpinBox::validate(input, pos);
}

int NullableSpinBox::valueFromText(const QString& text) const
{
    if (text.trimmed().isEmpty())
        return INT_MIN;
    return QSpinBox::valueFromText(text);
}

// ---------------------------------------------------------------- panel

MenuDetailPanel::MenuDetailPanel(QWidget* parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("PanelDetail"));
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::white);
    setPalette(p);

    // Each label is made the buddy of its editor.
    auto label = [this](const QString& text, QWidget* buddy) {
        auto* l = new QLabel(text, this);
        l->setBuddy(buddy);
        return l;
    };

    EditID = textEditor(MenuField::ID, QStringLiteral("EditID"));
    EditSID = textEditor(MenuField::SID, QStringLiteral("EditSID"));
    EditTYPE = textEditor(MenuField::TYPE, QStringLiteral("EditTYPE"));
    EditCOLID = new NullableSpinBox(this);
    EditCOLID->setObjectName(QStringLiteral("EditCOLID"));
    EditCOLID->setAccessibleName(QStringLiteral("序列"));
    // The text form is stored, so a cleared box becomes an empty field, not a number. Values set
    // during Show() are ignored through loading_.
    connect(EditCOLID, &QSpinBox::valueChanged, this, [this] {
        if (loading_)
            return;
        entry_[MenuField::COLID] = EditCOLID->Text();
        emit EntryEdited();
    });
    EditMENU = textEditor(MenuField::MENU, QStringLiteral("EditMENU"));
    EditURL = textEditor(MenuField::URL, QStringLiteral("EditURL"));
    EditICO = textEditor(MenuField::ICO, QStringLiteral("EditICO"));
    EditDIRICO = textEditor(MenuField::DIRICO, QStringLiteral("EditDIRICO"));
    EditDIRICO->setAccessibleName(QStringLiteral("目录地址"));
    CheckDELFLAG = checkEditor(MenuField::DELFLAG, QStringLiteral("CheckDELFLAG"), QStringLiteral("删除标记"));
    EditMENUGROUPID = textEditor(MenuField::MENUGROUPID, QStringLiteral("EditMENUGROUPID"));
    EditMENUGROUPNAME = textEditor(MenuField::MENUGROUPNAME, QStringLiteral("EditMENUGROUPNAME"));

    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(8);
    grid->addWidget(label(QStringLiteral("ID:"), EditID), 0, 0);
    grid->addWidget(EditID, 0, 1, 1, 3);
    grid->addWidget(label(QStringLiteral("PID:"), EditSID), 1, 0);
    grid->addWidget(EditSID, 1, 1, 1, 3);
    grid->addWidget(label(QStringLiteral("类型:"), EditTYPE), 2, 0);
    grid->addWidget(EditTYPE, 2, 1);
    grid->addWidget(label(QStringLiteral("序列:"), EditCOLID), 2, 2);
    grid->addWidget(EditCOLID, 2, 3);
    grid->addWidget(label(QStringLiteral("菜单名称:"), EditMENU), 3, 0);
    grid->addWidget(EditMENU, 3, 1, 1, 3);
    grid->addWidget(label(QStringLiteral("地址:"), EditURL), 4, 0);
    grid->addWidget(EditURL, 4, 1, 1, 3);
    grid->addWidget(label(QStringLiteral("图标:"), EditICO), 5, 0);
    grid->addWidget(EditICO, 5, 1, 1, 3);
    grid->addWidget(label(QStringLiteral("目录地址:"), EditDIRICO), 6, 0);
    grid->addWidget(EditDIRICO, 6, 1, 1, 3);
    grid->addWidget(CheckDELFLAG, 7, 1, 1, 3);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);

    auto* power = new QGroupBox(QStringLiteral("权限"), this);
    power->setObjectName(QStringLiteral("GroupPower"));
    auto* ph = new QHBoxLayout(power);
    CheckPOWER = checkEditor(MenuField::POWER, QStringLiteral("CheckPOWER"), QStringLiteral("访问权限"));
    CheckWRITE = checkEditor(MenuField::WRITE, QStringLiteral("CheckWRITE"), QStringLiteral("写入权限"));
    ph->addWidget(CheckPOWER);
    ph->addWidget(CheckWRITE);
    ph->addStretch();

    auto* group = new QGroupBox(QStringLiteral("分组"), this);
    group->setObjectName(QStringLiteral("GroupMenuGroup"));
    auto* gg = new QGridLayout(group);
    gg->addWidget(label(QStringLiteral("组ID:"), EditMENUGROUPID), 0, 0);
    gg->addWidget(EditMENUGROUPID, 0, 1);
    gg->addWidget(label(QStringLiteral("组名称:"), EditMENUGROUPNAME), 1, 0);
    gg->addWidget(EditMENUGROUPNAME, 1, 1);

    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(12, 14, 12, 12);
    v->setSpacing(10);
    v->addLayout(grid);
    v->addWidget(power);
    v->addWidget(group);
    v->addStretch();

    // Tab follows the reading order: the fields top to bottom (类型 before
    // 序列 on their row), then the boxes 权限 and 分组 as they are shown.
    QWidget* const order[] = {EditID,     EditSID,         EditTYPE,         EditCOLID,    EditMENU,
                              EditURL,    EditICO,         EditDIRICO,       CheckDELFLAG, CheckPOWER,
                              CheckWRITE, EditMENUGROUPID, EditMENUGROUPNAME};
    // Each widget in the list is chained to the one before it.
    for (std::size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);

    // Starts from an empty entry, so entry_ and the editors agree before any Show().
    Show(MenuEntry());
}

QLineEdit* MenuDetailPanel::textEditor(MenuField field, const QString& name)
{
    auto* e = new QLineEdit(this);
    e->setObjectName(name);
    // The accessible name comes from the column label.
    e->setAccessibleName(MenuColumnOf(field).label);
    // The limit as the database counts it, where the user types.
    if (const MenuColumn& c = MenuColumnOf(field); !c.numeric && c.length > 0)
        e->setToolTip(MenuLengthLimit(c.length));
    connect(e, &QLineEdit::textChanged, this, [this, field](const QString& text) {
        if (loading_)
            return;
        // Only the edited field changes; the other fields keep the values Show() copied.
        entry_[field] = text;
        emit EntryEdited();
    });
    return e;
}

QCheckBox* MenuDetailPanel::checkEditor(MenuField field, const QString& name, const QString& caption)
{
    auto* c = new QCheckBox(caption, this);
    c->setObjectName(name);
    connect(c, &QCheckBox::toggled, this, [this, c, field](bool on) {
        if (loading_)
            return;
        if (!editable_) {
            // Toggled some other way than the mouse (the keyboard, assistive
            // tools) while browsing: the entry is not being edited.
            loading_ = true;
            // Setting loading_ makes the toggled signal raised by this restore return early, so
            // the revert does not recurse and emits nothing.
            c->setChecked(MenuFlagTicked(entry_[field]));
            loading_ = false;
            return;
        }
        // A ticked box is stored as "1" and an unticked one as "0".
        entry_[field] = on ? QStringLiteral("1") : QStringLiteral("0");
        emit EntryEdited();
    });
    return c;
}

void MenuDetailPanel::Show(const MenuEntry& entry)
{
    loading_ = true;
    // entry_ is taken whole before the editors are filled. A value an editor cannot show exactly
    // (a fractional 序列, a flag other than 0 or 1) therefore survives unless the user edits that
    // field.
    entry_ = entry;
    using F = MenuField;
    const std::pair<QLineEdit*, F> texts[] = {{EditID, F::ID},
                                              {EditSID, F::SID},
                                              {EditTYPE, F::TYPE},
                                              {EditMENU, F::MENU},
                                              {EditURL, F::URL},
                                              {EditICO, F::ICO},
                                              {EditDIRICO, F::DIRICO},
                                              {EditMENUGROUPID, F::MENUGROUPID},
                                              {EditMENUGROUPNAME, F::MENUGROUPNAME}};
    for (const auto& [editor, field] : texts) {
        editor->setText(entry[field]);
        // Long values are shown from their start.
        editor->setCursorPosition(0);
    }
    EditCOLID->SetText(entry[F::COLID]);
    // The boxes show MenuFlagTicked of the stored text, but the stored text itself is left
    // unchanged.
    CheckDELFLAG->setChecked(MenuFlagTicked(entry[F::DELFLAG]));
    CheckPOWER->setChecked(MenuFlagTicked(entry[F::POWER]));
    CheckWRITE->setChecked(MenuFlagTicked(entry[F::WRITE]));
    loading_ = false;
}

void MenuDetailPanel::SetEditable(bool editable)
{
    editable_ = editable;
    // This covers every line edit, including those in the group boxes. The spin box's inner edit
    // is skipped because the spin box is set read-only as a whole below.
    for (QLineEdit* e : findChildren<QLineEdit*>()) {
        if (e != EditCOLID->findChild<QLineEdit*>())
            e->setReadOnly(!editable);
    }
    EditCOLID->setReadOnly(!editable);
    // The arrows are hidden while browsing, so the value cannot be stepped.
    EditCOLID->setButtonSymbols(editable ? QAbstractSpinBox::UpDownArrows : QAbstractSpinBox::NoButtons);
    // Check boxes have no read-only state: while browsing they ignore the
    // mouse and the keyboard but keep their normal look.
    for (QCheckBox* c : {CheckDELFLAG, CheckPOWER, CheckWRITE}) {
        // Keyboard and assistive toggles can still happen, and checkEditor reverts them while
        // editable_ is false.
        c->setAttribute(Qt::WA_TransparentForMouseEvents, !editable);
        c->setFocusPolicy(editable ? Qt::StrongFocus : Qt::NoFocus);
    }
}
