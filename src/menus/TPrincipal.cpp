/*
 * Builds the main menu and opens the sub-menus and tools from it, each kept after its first
 * creation except the folder choice, with the privilege callback checked before most of them.
 * Callbacks given to the setters are stored here and handed on to sub-menus when they are created;
 * setVerificaLimpieza also reaches a warehouse menu already made, while the maintenance callbacks
 * reach only a maintenance menu made after they are set. Leaving asks for confirmation, and the
 * window title is rebuilt each time the window becomes active.
 */
#include "menus/TPrincipal.h"

#include "menus/TMenuBodega.h"
#include "menus/TMenuInformes.h"
#include "menus/TMenuMantencion.h"
#include "foundation/AppContext.h"
#include "foundation/Navegacion.h"
#include "foundation/Prompter.h"
#include "foundation/ui/Keyboard.h"
#include "foundation/ui/TAyuda.h"
#include "foundation/ui/TForm_IrConsola.h"
#include "foundation/ui/TFrm_Directorio.h"
#include "menus/TSalaVenta.h"
#include "ui_TPrincipal.h"

#include <QCoreApplication>
#include <QShortcut>

namespace abarrix {

TPrincipal::TPrincipal(AppContext& ctx, std::function<bool(int)> verificaPrivilegios, QWidget* parent)
    : Pantalla(parent), ui(std::make_unique<Ui::TPrincipal>()), m_ctx(ctx),
      m_verificaPrivilegios(std::move(verificaPrivilegios)),
      m_terminarSinCierre([] { QCoreApplication::exit(kSalidaSinCierre); })
{
    ui->setupUi(this);
    PantallaCompleta(this);
    PrepararPantalla(this, ctx);
    cargarIconos();

    connect(ui->SalaVentas, &QPushButton::clicked, this, &TPrincipal::abrirSalaVentas);
    connect(ui->bBodega, &QPushButton::clicked, this, &TPrincipal::abrirBodega);
    connect(ui->bMantencion, &QPushButton::clicked, this, &TPrincipal::abrirMantencion);
    connect(ui->Informes, &QPushButton::clicked, this, &TPrincipal::abrirInformes);
    connect(ui->Ayuda, &QPushButton::clicked, this, [this] { MostrarAyuda(*this, m_ctx, 1); });
    connect(ui->Terminar, &QPushButton::clicked, this, &TPrincipal::reject);
    connect(new QShortcut(Qt::Key_F8, this), &QShortcut::activated, this, &TPrincipal::irConsola);
    connect(new QShortcut(Qt::Key_F10, this), &QShortcut::activated, this, &TPrincipal::elegirCarpeta);
    (new EnterNavigator(this))->setCancelButton(ui->Terminar);
}

TPrincipal::~TPrincipal() = default;

void TPrincipal::setTerminarSinCierre(std::function<void()> terminar)
{
    m_terminarSinCierre = std::move(terminar);
    // The console screen was made with the old callback, so dropping it makes irConsola build a
    // new one with this callback.
    m_irConsola.reset();  // made again with the new way out
}

void TPrincipal::setServiciosMantencion(std::function<bool()> verificaPersona,
                                        std::function<void()> recargarAjustes)
{
    m_verificaPersona = std::move(verificaPersona);
    m_recargarAjustes = std::move(recargarAjustes);
}

void TPrincipal::setVerificaLimpieza(std::function<bool(int)> verificaLimpieza)
{
    m_verificaLimpieza = std::move(verificaLimpieza);
    // Passed on at once to a warehouse menu that already exists; otherwise abrirBodega hands it
    // over on creation.
    if (m_bodega)
        m_bodega->setVerificaLimpieza(m_verificaLimpieza);
}

void TPrincipal::cargarIconos()
{
    const std::array<QString, 4> iconos = IconosMenuPrincipal(m_ctx.root);
    QPushButton* botones[] = {ui->SalaVentas, ui->bBodega, ui->bMantencion, ui->Informes};
    // The four paths match the four buttons by index; a path that does not load leaves that
    // button's icon unchanged.
    for (int i = 0; i < 4; ++i) {
        const QPixmap icono(iconos[i]);
        if (!icono.isNull())
            botones[i]->setIcon(icono);
    }
}

void TPrincipal::reject()
{
    if (m_ctx.prompter.question(QStringLiteral("Desea salir del Sistema?")))
        Pantalla::reject();
}

bool TPrincipal::event(QEvent* event)
{
    // Rebuilt on each activation, so the title reflects the context whenever the menu comes back
    // to the front.
    if (event->type() == QEvent::WindowActivate)
        setWindowTitle(TituloPrincipal(m_ctx));
    return Pantalla::event(event);
}

void TPrincipal::abrirSalaVentas()
{
    // The sales floor asks no privilege level; VerificaPuntos on the context decides instead.
    if (!VerificaPuntos(m_ctx))
        return;
    if (!m_salaVenta)
        m_salaVenta = std::make_unique<TSalaVenta>(m_ctx, m_verificaPrivilegios, this);
    abrir(*m_salaVenta);
}

void TPrincipal::abrirBodega()
{
    if (!m_verificaPrivilegios(1))
        return;
    if (!m_bodega) {
        m_bodega = std::make_unique<TMenuBodega>(m_ctx, m_verificaPrivilegios, this);
        // If setVerificaLimpieza was never called, an empty check is handed over here, and the
        // warehouse menu then refuses the clearing.
        m_bodega->setVerificaLimpieza(m_verificaLimpieza);
    }
    abrir(*m_bodega);
}

void TPrincipal::abrirMantencion()
{
    // The maintenance menu asks for no privilege; each of its entries does.
    if (!m_mantencion) {
        m_mantencion = std::make_unique<TMenuMantencion>(m_ctx, m_verificaPrivilegios, this);
        m_mantencion->setVerificaPersona(m_verificaPersona);
        m_mantencion->setRecargarAjustes(m_recargarAjustes);
    }
    abrir(*m_mantencion);
}

void TPrincipal::abrirInformes()
{
    if (!m_verificaPrivilegios(1))
        return;
    if (!m_informes)
        m_informes = std::make_unique<TMenuInformes>(m_ctx, this);
    abrir(*m_informes);
}

void TPrincipal::irConsola()
{
    // Level 3 guards both the console (F8) and the folder choice (F10).
    if (!m_verificaPrivilegios(3))
        return;
    if (!m_irConsola)
        m_irConsola = std::make_unique<TForm_IrConsola>(m_ctx, m_terminarSinCierre, this);
    abrir(*m_irConsola);
}

void TPrincipal::elegirCarpeta()
{
    if (!m_verificaPrivilegios(3))
        return;
    // From here it sets the folder of the legacy product table.
    TFrm_Directorio directorio(m_ctx, CarpetaImagen::ValProd, this);
    abrir(directorio);
}

}  // namespace abarrix
