/*
 * Adds a product to a promotion, or an ingredient to a recipe, through the shared MantPromocion,
 * which looks the product up and accepts or rejects the line. In recipe mode the amount box is
 * read-only and shows quantity times the product's cost; in promotion mode it holds the promotion
 * price, prefilled with the normal price. Opened on an existing row, the code is locked and one
 * save closes the dialog; opened empty, each save clears the boxes for the next product.
 */
#include "catalogue/ui/TForm_ProdPromo.h"

#include "foundation/AppContext.h"
#include "foundation/Money.h"
#include "foundation/Prompter.h"
#include "foundation/ui/Keyboard.h"
#include "foundation/ui/Pantalla.h"
#include "foundation/ui/TBusquedaGral.h"
#include "ui_TForm_ProdPromo.h"

#include <QTimer>

namespace abarrix {

TForm_ProdPromo::TForm_ProdPromo(AppContext& ctx, MantPromocion& mant, const std::optional<MantPromocion::Fila>& fila,
                                 QWidget* parent)
    : QDialog(parent), m_ctx(ctx), m_mant(mant), ui(std::make_unique<Ui::TForm_ProdPromo>())
{
    ui->setupUi(this);
    AplicarFuentes(this, ctx);
    const bool receta = mant.modo() == MantPromocion::Modo::Receta;
    ui->LblPrecio->setText(receta ? QStringLiteral("Costo Neto:") : QStringLiteral("Precio de Venta:"));
    ui->LblMonto->setText(receta ? QStringLiteral("Costo Ingrediente:") : QStringLiteral("Precio Promoción:"));
    ui->Monto->setReadOnly(receta);

    auto* teclado = new EnterNavigator(this);
    teclado->add(ui->Codigo, [this] { return enterCodigo(); })
        .add(ui->Monto)
        .add(ui->Cantidad, [this] { return enterCantidad(); })
        .add(ui->Aceptar)
        .setCancelButton(ui->Terminar);
    onKeypadPlus(ui->Codigo, [this] { buscar(); });
    connect(ui->Buscar, &QPushButton::clicked, this, &TForm_ProdPromo::buscar);
    connect(ui->Aceptar, &QPushButton::clicked, this, &TForm_ProdPromo::aceptar);
    connect(ui->Terminar, &QPushButton::clicked, this, &QDialog::reject);

    if (fila) {
        m_deFila = true;
        // The row's description and price take the place of a lookup, so Aceptar works although
        // Enter is never pressed on the locked code box.
        m_hallado = MantPromocion::ProductoHallado{fila->DESCRIPCION, fila->PRECIO};
        ui->Codigo->setText(fila->CODIDBASICO);
        ui->Codigo->setEnabled(false);
        ui->Buscar->setEnabled(false);
        ui->Descripcion->setText(fila->DESCRIPCION);
        ui->Precio->setText(money::format(fila->PRECIO, true));
        ui->Monto->setText(money::format(fila->PRECIOPROMO, true));
        ui->Cantidad->setText(QString::number(fila->CANTIDAD));
        (receta ? ui->Cantidad : ui->Monto)->setFocus();
    } else {
        ui->Codigo->setFocus();
    }
}

TForm_ProdPromo::~TForm_ProdPromo() = default;

bool TForm_ProdPromo::enterCodigo()
{
    // A failed lookup leaves m_hallado empty, so aceptar will not save until a product is found.
    m_hallado = m_mant.buscarProducto(ui->Codigo->text().trimmed());
    if (!m_hallado) {
        ui->Codigo->selectAll();
        return false;
    }
    ui->Descripcion->setText(m_hallado->DESCRIPCION);
    ui->Precio->setText(money::format(m_hallado->precio, true));
    ui->Cantidad->setText(QStringLiteral("1"));
    if (m_mant.modo() == MantPromocion::Modo::Receta) {
        mostrarCostoIngrediente();
        ui->Cantidad->setFocus();
        ui->Cantidad->selectAll();
    } else {
        ui->Monto->setText(money::format(m_hallado->precio, true));
        ui->Monto->setFocus();
        ui->Monto->selectAll();
    }
    // Always false: focus has already been moved to the next box to fill.
    return false;
}

void TForm_ProdPromo::buscar()
{
    TBusquedaGral busqueda(m_ctx, this);
    bool cancelada = true;
    QString clave;
    busqueda.buscar(LlamadorBusqueda::ProdPromo, cancelada, clave, QStringLiteral("Promociones - Busqueda Producto"));
    // A cancelled or empty search closes the whole dialog; reject is queued to the event loop
    // instead of being called from inside this handler.
    if (cancelada || clave.isEmpty()) {
        m_ctx.prompter.information(QStringLiteral("Ningún Producto Elegido"));
        QTimer::singleShot(0, this, &QDialog::reject);
        return;
    }
    ui->Codigo->setText(clave);
    enterCodigo();
}

void TForm_ProdPromo::mostrarCostoIngrediente()
{
    // An unreadable quantity counts as 0; e.g. 2.5 units at a cost of 400 show 1000.
    if (m_hallado)
        ui->Monto->setText(money::format(ui->Cantidad->text().trimmed().toDouble() * m_hallado->precio, true));
}

bool TForm_ProdPromo::enterCantidad()
{
    if (m_mant.modo() == MantPromocion::Modo::Receta)
        mostrarCostoIngrediente();
    return true;
}

void TForm_ProdPromo::limpiar()
{
    // m_deFila is left unchanged; only the path for new entries clears the form.
    m_hallado.reset();
    for (QLineEdit* caja : {ui->Codigo, ui->Descripcion, ui->Precio, ui->Monto, ui->Cantidad})
        caja->clear();
    ui->Codigo->setFocus();
}

void TForm_ProdPromo::aceptar()
{
    if (!m_hallado) {
        ui->Codigo->setFocus();
        return;
    }
    // A rejected line puts focus on the box at fault and keeps everything typed.
    switch (m_mant.aceptarProducto(ui->Codigo->text().trimmed(), *m_hallado, ui->Monto->text(), ui->Cantidad->text())) {
    case MantPromocion::Rechazo::Precio:
        ui->Monto->setFocus();
        return;
    case MantPromocion::Rechazo::Cantidad:
        ui->Cantidad->setFocus();
        return;
    case MantPromocion::Rechazo::Ninguno:
        break;
    }
    // Editing a row closes after one save, queued like buscar's reject; a new entry stays open for
    // the next product.
    if (m_deFila)
        QTimer::singleShot(0, this, &QDialog::accept);
    else
        limpiar();
}

}  // namespace abarrix
