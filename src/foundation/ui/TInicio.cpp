/*
 * Builds a frameless start window centred on the primary screen, titled with the application name
 * and showing the Ini1 picture from the data root. The cancel button and Escape both close it. The
 * caption and the window title are set together, so titulo() reads back what setTitulo gave.
 */
#include "foundation/ui/TInicio.h"

#include "ui_TInicio.h"

#include "foundation/PictureFiles.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <QShortcut>

namespace abarrix {

TInicio::TInicio(const platform::DataRoot& root, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint), ui(std::make_unique<Ui::TInicio>())
{
    ui->setupUi(this);
    setTitulo(QCoreApplication::applicationName());
    loadPicture(root);
    connect(ui->Cancelar, &QPushButton::clicked, this, &QWidget::close);
    connect(new QShortcut(QKeySequence(Qt::Key_Escape), this), &QShortcut::activated, this, &QWidget::close);
    // Centring uses the size left by setupUi; with no primary screen the window keeps its default
    // position.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

TInicio::~TInicio() = default;

void TInicio::setTitulo(const QString& titulo)
{
    ui->lblTitulo->setText(titulo);
    setWindowTitle(titulo);
}

QString TInicio::titulo() const
{
    return ui->lblTitulo->text();
}

void TInicio::loadPicture(const platform::DataRoot& root)
{
    // A missing or unreadable picture leaves the space empty.
    const QPixmap picture(pictures::bmpFile(root, QStringLiteral("Ini1")));
    ui->Image3->setPixmap(picture);
    ui->Image3->setVisible(!picture.isNull());
}

}  // namespace abarrix
