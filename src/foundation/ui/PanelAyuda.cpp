/*
 * Fills a help panel's pictures and texts from LeePublicidad and the context's three help links,
 * and shows the shop's web address in TMyWeb. enlazar gives each label its tooltip, a hand cursor
 * when it has a destination, and this panel's event filter. A left-button release on a linked
 * label passes its destination to m_abrir. cargar can run again: each label's entry in m_destinos
 * is replaced.
 */
#include "foundation/ui/PanelAyuda.h"

#include "foundation/AppContext.h"
#include "foundation/Navegacion.h"
#include "ui_PanelAyuda.h"

#include <QDesktopServices>
#include <QLabel>
#include <QMouseEvent>
#include <QStyle>
#include <QUrl>
#include <QVBoxLayout>

namespace abarrix {

namespace {

bool esClicIzquierdo(const QEvent* event)
{
    return event->type() == QEvent::MouseButtonRelease
        && static_cast<const QMouseEvent*>(event)->button() == Qt::LeftButton;
}

}  // namespace

void AbrirDireccion(const QString& direccion)
{
    // fromUserInput also accepts an address without a scheme, such as a bare host name.
    QDesktopServices::openUrl(QUrl::fromUserInput(direccion));
}

PanelAyuda::PanelAyuda(QWidget* parent) : QFrame(parent), ui(std::make_unique<Ui::PanelAyuda>())
{
    ui->setupUi(this);
    // The three help pictures are the current style's standard icons at 32×32, not files.
    const QStyle::StandardPixmap iconos[] = {QStyle::SP_ComputerIcon, QStyle::SP_DialogHelpButton,
                                             QStyle::SP_MessageBoxInformation};
    QLabel* imagenes[] = {ui->Ayuda1, ui->Ayuda2, ui->Ayuda3};
    for (int i = 0; i < 3; ++i)
        imagenes[i]->setPixmap(style()->standardIcon(iconos[i]).pixmap(32, 32));
}

PanelAyuda::~PanelAyuda() = default;

void PanelAyuda::cargar(const AppContext& ctx)
{
    const Publicidad publicidad = LeePublicidad(ctx.root);
    QLabel* afiches[] = {ui->Afiche1, ui->Afiche2, ui->Afiche3, ui->Afiche4, ui->Afiche5};
    for (int i = 0; i < 5; ++i) {
        afiches[i]->setPixmap(QPixmap(publicidad.afiches[i]));  // a missing picture stays empty
        enlazar(afiches[i], publicidad.imagen[i].ayuda, publicidad.imagen[i].destino);
    }
    QLabel* textos[] = {ui->Texto1, ui->Texto2, ui->Texto3};
    for (int i = 0; i < 3; ++i) {
        textos[i]->setText(publicidad.textos[i].texto);
        enlazar(textos[i], publicidad.textos[i].ayuda, publicidad.textos[i].destino);
    }
    const QString enlaces[] = {ctx.EnlaceAyuda1, ctx.EnlaceAyuda2, ctx.EnlaceAyuda3};
    QLabel* imagenes[] = {ui->Ayuda1, ui->Ayuda2, ui->Ayuda3};
    QLabel* etiquetas[] = {ui->Lbl_Ayuda1, ui->Lbl_Ayuda2, ui->Lbl_Ayuda3};
    for (int i = 0; i < 3; ++i) {
        // A help entry's picture and caption share one link, and its address doubles as their
        // tooltip.
        enlazar(imagenes[i], enlaces[i], enlaces[i]);
        enlazar(etiquetas[i], enlaces[i], enlaces[i]);
    }
}

void PanelAyuda::enlazar(QLabel* control, const QString& ayuda, const QString& destino)
{
    control->setToolTip(ayuda);
    m_destinos.insert(control, destino);
    control->setCursor(destino.isEmpty() ? Qt::ArrowCursor : Qt::PointingHandCursor);
    control->installEventFilter(this);  // installing twice keeps one filter
}

bool PanelAyuda::eventFilter(QObject* watched, QEvent* event)
{
    // Only the release counts; presses and other events go on to the base filter.
    if (esClicIzquierdo(event)) {
        const QString destino = m_destinos.value(watched);
        if (!destino.isEmpty())
            m_abrir(destino);
        // Every left release on a watched label is consumed, even when its destination is empty.
        return true;
    }
    return QFrame::eventFilter(watched, event);
}

TMyWeb::TMyWeb(QWidget* parent) : QFrame(parent), m_enlace(new QLabel(this))
{
    setObjectName(QStringLiteral("MyWeb"));
    setFrameShape(QFrame::StyledPanel);
    resize(353, 497);
    setCursor(Qt::PointingHandCursor);
    m_enlace->setAlignment(Qt::AlignCenter);
    m_enlace->setWordWrap(true);
    m_enlace->setTextInteractionFlags(Qt::NoTextInteraction);  // the whole panel takes the click
    auto* columna = new QVBoxLayout(this);
    columna->addWidget(m_enlace);
}

void TMyWeb::cargar(Database& db)
{
    m_direccion = DireccionWeb(db);
    // The address is HTML-escaped before it goes into the link markup, and it also serves as the
    // tooltip.
    m_enlace->setText(QStringLiteral("<a href=\"%1\">%1</a>").arg(m_direccion.toHtmlEscaped()));
    setToolTip(m_direccion);
}

void TMyWeb::mouseReleaseEvent(QMouseEvent* event)
{
    // With no address stored the click only reaches the base handler.
    if (event->button() == Qt::LeftButton && !m_direccion.isEmpty())
        m_abrir(m_direccion);
    QFrame::mouseReleaseEvent(event);
}

}  // namespace abarrix
