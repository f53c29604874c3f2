#include "catalogue/ui/TPreparaDemo.h"

#include "platform/TerminationSignals.h"
#include "ui_TPreparaDemo.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QScreen>
#include <QThread>
#include <QWindow>

namespace abarrix {

namespace {

// How long the work waits at most for the window system to put the new window on the screen.
constexpr qint64 kMostrarMs = 500;

}  // namespace

TPreparaDemo::TPreparaDemo(QWidget* parent) : QWidget(parent), ui(std::make_unique<Ui::TPreparaDemo>())
{
    ui->setupUi(this);
    // No close button: the work cannot be stopped half-way from here.
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::CustomizeWindowHint);
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

TPreparaDemo::~TPreparaDemo() = default;

bool TPreparaDemo::avanzar(const QString& etapa, qint64 hecho, qint64 total)
{
    ui->Etapa->setText(etapa + QStringLiteral("..."));
    ui->Avance->setRange(0, int(total));
    ui->Avance->setValue(int(hecho));
    ui->Dias->setText(QStringLiteral("%1 de %2 días").arg(hecho).arg(total));
    if (!isVisible()) {
        show();
        QElapsedTimer espera;
        espera.start();
        while (!windowHandle()->isExposed() && espera.elapsed() < kMostrarMs) {
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
            QThread::msleep(10);
        }
    }
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    // Asked to end (the PC shutting down, Ctrl+C): no more days, so the program ends in order.
    return !platform::TerminationSignals::wasRequested();
}

void TPreparaDemo::closeEvent(QCloseEvent* event)
{
    event->ignore();
}

}  // namespace abarrix
