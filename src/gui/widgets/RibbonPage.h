#pragma once
// The page of one ribbon tab: its groups, left to right. A page narrower than
// its groups fold their buttons' captions, as few as it takes: first those of
// the small buttons, then those of the large ones too. A folded button shows
// its icon alone and keeps its caption as tooltip and accessible name.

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

    enum class Fold { None, SmallButtons, AllButtons };
    Fold fold() const { return fold_; }
    // Folds as little as the page's width allows.
    void FitWidth(int width);
    // Any width: the page folds to fit it.
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void applyFold(Fold fold);
    int widthAt(Fold fold);

    QHBoxLayout* layout_;
    QString caption_;
    Fold fold_ = Fold::None;
};
