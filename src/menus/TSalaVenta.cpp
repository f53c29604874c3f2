/*
 * Builds the sales floor menu, whose buttons open selling, price changes, debt payments, cash
 * adjustments and the receipts menu. Most screens are made on first use and kept in members; the
 * price screen is kept instead as a Qt child and found again by type. Only price changes and cash
 * adjustments ask level 1 here; the selling and receipts screens get the privilege callback for
 * their own checks.
 */
#include "menus/TSalaVenta.h"

#include "catalogue/ui/TModPrecio.h"
#include "credit/ui/TCancelaCredCli.h"
#include "foundation/AppContext.h"
#include "foundation/ui/Keyboard.h"
#include "foundation/ui/TAyuda.h"
#include "menus/TFormMenuBoletas.h"
#include "sales/ui/TAjusteCaja.h"
#include "sales/ui/TOprVenta.h"
#include "ui_TSalaVenta.h"

namespace abarrix {

TSalaVenta::TSalaVenta(AppContext& ctx, std::function<bool(int)> verificaPrivilegios, QWidget* parent)
    : Pantalla(parent), ui(std::make_unique<Ui::TSalaVenta>()), m_ctx(ctx),
      m_verificaPrivilegios(std::move(verificaPrivilegios))
{
    ui->setupUi(this);
    PantallaCompleta(this);
    PrepararPantalla(this, ctx);

    connect(ui->Ventas, &QPushButton::clicked, this, &TSalaVenta::abrirVentas);
    connect(ui->ModificaPre, &QPushButton::clicked, this, &TSalaVenta::abrirModificaPrecios);
    connect(ui->CancelarDeuda, &QPushButton::clicked, this, &TSalaVenta::abrirCancelarDeuda);
    connect(ui->Ajustes, &QPushButton::clicked, this, &TSalaVenta::abrirAjustes);
    connect(ui->Correlativo, &QPushButton::clicked, this, &TSalaVenta::abrirCorrelativo);
    connect(ui->Ayuda, &QPushButton::clicked, this, [this] { MostrarAyuda(*this, m_ctx, 2); });
    connect(ui->Terminar, &QPushButton::clicked, this, &TSalaVenta::reject);
    (new EnterNavigator(this))->setCancelButton(ui->Terminar);
}

TSalaVenta::~TSalaVenta() = default;

void TSalaVenta::done(int resultado)
{
    Pantalla::done(resultado);
    ui->Ventas->setFocus();
}

void TSalaVenta::abrirVentas()
{
    // Selling asks no level here; the callback is passed on for the sales screen's own checks.
    if (!m_oprVenta)
        m_oprVenta = std::make_unique<TOprVenta>(m_ctx, m_verificaPrivilegios, this);
    abrir(*m_oprVenta);
}

void TSalaVenta::abrirModificaPrecios()
{
    if (!m_verificaPrivilegios(1))
        return;
    // Found by type among the children, so the screen made on the first opening is reused; created
    // with this menu as Qt parent, which owns it.
    auto* precios = findChild<TModPrecio*>();
    abrir(precios ? *precios : *new TModPrecio(m_ctx, this));
}

void TSalaVenta::abrirCancelarDeuda()
{
    // Debt payments need no privilege level.
    if (!m_cancelaCredito)
        m_cancelaCredito = std::make_unique<TCancelaCredCli>(m_ctx, this);
    abrir(*m_cancelaCredito);
}

void TSalaVenta::abrirAjustes()
{
    if (!m_verificaPrivilegios(1))
        return;
    if (!m_ajusteCaja)
        m_ajusteCaja = std::make_unique<TAjusteCaja>(m_ctx, this);
    abrir(*m_ajusteCaja);
}

void TSalaVenta::abrirCorrelativo()
{
    if (!m_menuBoletas)
        m_menuBoletas = std::make_unique<TFormMenuBoletas>(m_ctx, m_verificaPrivilegios, this);
    abrir(*m_menuBoletas);
}

}  // namespace abarrix
