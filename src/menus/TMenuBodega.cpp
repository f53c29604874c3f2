#include "menus/TMenuBodega.h"
#include "ui_TMenuBodega.h"

#include "catalogue/ui/TIngresoProductosCompraRapida.h"
#include "catalogue/ui/TOperacionCompra.h"
#include "catalogue/ui/TSalidaBodega.h"
#include "foundation/AppContext.h"
#include "foundation/Prompter.h"
#include "foundation/ui/Keyboard.h"
#include "foundation/ui/TAyuda.h"
#include "reports/ui/TFrm_Super.h"

#include <QShortcut>

namespace abarrix {

TMenuBodega::TMenuBodega(AppContext& ctx, std::function<bool(int)> verificaPrivilegios, QWidget* parent)
    : Pantalla(parent), ui(std::make_unique<Ui::TMenuBodega>()), m_ctx(ctx),
      m_verificaPrivilegios(std::move(verificaPrivilegios))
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
    connect(ui->Limpieza, &QPushButton::clicked, this, &TMenuBodega::noDisponible);
    connect(ui->Inventario, &QPushButton::clicked, this, &TMenuBodega::noDisponible);
    connect(ui->Dif, &QPushButton::clicked, this, [this] { AbrirAnalisisStock(m_ctx, *this); });
    connect(ui->Ayuda, &QPushButton::clicked, this, [this] { MostrarAyuda(*this, m_ctx, 3); });
    connect(ui->Terminar, &QPushButton::clicked, this, &QDialog::reject);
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
    ui->Compras->setFocus();
}

void TMenuBodega::abrirTemporal(QDialog* pantalla)
{
    const std::unique_ptr<QDialog> propia(pantalla);
    abrir(*propia);
}

void TMenuBodega::noDisponible()
{
    m_ctx.prompter.information(QStringLiteral("Pantalla aún no disponible."));
}

void TMenuBodega::ajustesStock()
{
    if (!m_verificaPrivilegios(1))
        return;
    noDisponible();
}

void TMenuBodega::elegirCarpeta()
{
    if (!m_verificaPrivilegios(3))
        return;
    noDisponible();
}

}  // namespace abarrix
