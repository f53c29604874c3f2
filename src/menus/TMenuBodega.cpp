/*
 * Runs the warehouse menu. The purchase, return, exit and stock-adjustment screens are built fresh
 * on each press and destroyed when they close, while the inventory report reuses one options
 * dialog made on first use. Privileges gate stock adjustments (level 1) and the F10 folder choice
 * (level 3). The negative-stock clean-up asks first, then needs the clean-up check given by
 * setVerificaLimpieza, and runs inside ConBase under a wait cursor. Report output goes through the
 * Qt output this menu owns.
 */
#include "menus/TMenuBodega.h"
#include "ui_TMenuBodega.h"

#include "catalogue/ui/TAjusteStock.h"
#include "catalogue/ui/TIngresoProductosCompraRapida.h"
#include "catalogue/ui/TOperacionCompra.h"
#include "catalogue/ui/TSalidaBodega.h"
#include "catalogue/AjusteStock.h"
#include "foundation/AppContext.h"
#include "foundation/ConBase.h"
#include "foundation/Prompter.h"
#include "foundation/ui/Keyboard.h"
#include "foundation/ui/TAyuda.h"
#include "foundation/ui/TFrm_Directorio.h"
#include "reports/ui/EmisionInforme.h"
#include "reports/ui/SalidaQt.h"
#include "reports/ui/TDatosInforme.h"
#include "reports/ui/TFrm_Super.h"

#include <QApplication>
#include <QShortcut>

namespace abarrix {

TMenuBodega::TMenuBodega(AppContext& ctx, std::function<bool(int)> verificaPrivilegios, QWidget* parent)
    : Pantalla(parent), ui(std::make_unique<Ui::TMenuBodega>()), m_ctx(ctx),
      m_verificaPrivilegios(std::move(verificaPrivilegios)),
      m_salidaQt(std::make_unique<reports::SalidaQt>(ctx.prompter, this)), m_salida(m_salidaQt.get())
{
    ui->setupUi(this);
    PantallaCompleta(this);
    PrepararPantalla(this, ctx);
    setWindowTitle(QStringLiteral("Bodega"));

    connect(ui->ComprasRap, &QPushButton::clicked, this,
            [this] { abrirTemporal(new TIngresoProductosCompraRapida(m_ctx, this)); });
    connect(ui->Compras, &QPushButton::clicked, this,
            [this] { abrirTemporal(new TOperacionCompra(m_ctx, TipoCompra::Compra, this)); });
    connect(ui->Devolucion, &QPushButton::clicked, this,
            [this] { abrirTemporal(new TOperacionCompra(m_ctx, TipoCompra::Devolucion, this)); });
    connect(ui->Salidas, &QPushButton::clicked, this, [this] { abrirTemporal(new TSalidaBodega(m_ctx, this)); });
    connect(ui->AjStock, &QPushButton::clicked, this, &TMenuBodega::ajustesStock);
    connect(ui->Limpieza, &QPushButton::clicked, this, &TMenuBodega::limpieza);
    connect(ui->Inventario, &QPushButton::clicked, this, &TMenuBodega::inventario);
    connect(ui->Dif, &QPushButton::clicked, this, [this] { AbrirAnalisisStock(m_ctx, *this); });
    connect(ui->Ayuda, &QPushButton::clicked, this, [this] { MostrarAyuda(*this, m_ctx, 3); });
    connect(ui->Terminar, &QPushButton::clicked, this, &QDialog::reject);
    // F10 opens the DropBox folder choice, which no button on this screen leads to.
    connect(new QShortcut(Qt::Key_F10, this), &QShortcut::activated, this, &TMenuBodega::elegirCarpeta);
    (new EnterNavigator(this))->setCancelButton(ui->Terminar);
}

TMenuBodega::~TMenuBodega() = default;

void TMenuBodega::showEvent(QShowEvent* event)
{
    Pantalla::showEvent(event);
    ui->ComprasRap->setFocus();
}

void TMenuBodega::done(int resultado)
{
    Pantalla::done(resultado);
    // On closing, focus returns to Compras, while each showing puts it on ComprasRap.
    ui->Compras->setFocus();
}

void TMenuBodega::abrirTemporal(QDialog* pantalla)
{
    // Taking ownership first means the screen is deleted when abrir returns or throws, so every
    // press builds a new one.
    const std::unique_ptr<QDialog> propia(pantalla);
    abrir(*propia);
}

void TMenuBodega::ajustesStock()
{
    if (!m_verificaPrivilegios(1))
        return;
    abrirTemporal(new TAjusteStock(m_ctx, this));
}

void TMenuBodega::elegirCarpeta()
{
    if (!m_verificaPrivilegios(3))
        return;
    // The folder dialog lives on the stack, so each F10 press starts again from the configured
    // folder.
    TFrm_Directorio directorio(m_ctx, CarpetaImagen::DropBox, this);
    abrir(directorio);
}

void TMenuBodega::setVerificaLimpieza(std::function<bool(int)> verificaLimpieza)
{
    m_verificaLimpieza = std::move(verificaLimpieza);
}

void TMenuBodega::limpieza()
{
    if (!m_ctx.prompter.question(QStringLiteral("Esta opción ajustará a 0 todos los registros de Stock que sean "
                                                "menores a 0. Desea Continuar?"),
                                 {}, Prompter::Icon::Warning))
        return;
    // With no clean-up check set, nothing happens. The check runs only after the question is
    // answered yes, so a refusal skips it.
    if (!m_verificaLimpieza || !m_verificaLimpieza(2))
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The cursor is restored whatever ConBase returns; the closing message appears only when it
    // reports success.
    const bool hecho = ConBase(m_ctx.prompter, [this] { LimpiarStockNegativo(m_ctx.db); });
    QApplication::restoreOverrideCursor();
    if (hecho)
        m_ctx.prompter.information(QStringLiteral("Limpieza de Stock Negativo Finalizada."));
}

void TMenuBodega::inventario()
{
    if (!m_opciones) {
        m_opciones = std::make_unique<TDatosInforme>(m_ctx, this);
        m_salidaQt->setOpciones(m_opciones.get());
    }
    // A report that was not produced sends the focus back to the Inventario button.
    if (!EmitirInforme(m_ctx, *m_opciones, *m_salida, reports::InformeCatalogo::InventarioTotalizado, nullptr))
        ui->Inventario->setFocus();
}

}  // namespace abarrix
