/*
 * Builds a child window whose only content is a centred label saying that the feature is not
 * installed.
 */
#include "PlaceholderWindow.h"

#include <QLabel>
#include <QVBoxLayout>

PlaceholderWindow::PlaceholderWindow(const QString& caption, QWidget* parent) : QWidget(parent)
{
    setWindowTitle(caption);
    auto* layout = new QVBoxLayout(this);
    auto* text = new QLabel(QStringLiteral("此功能尚未安装."), this);
    text->setAlignment(Qt::AlignCenter);
    layout->addWidget(text);
}
