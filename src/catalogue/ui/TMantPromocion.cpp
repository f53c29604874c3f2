/*
 * One screen edits either promotions or the recipe of a composed product, chosen by the Modo given
 * to the constructor and held in MantPromocion. In promotion mode the user creates or picks a
 * code, then adds, edits or removes product rows through TForm_ProdPromo. In recipe mode the code
 * and description come fixed from the caller, the main buttons are disabled and the rows load at
 * once. After every change cargar copies m_mant.filas() into m_filas and the visible grid, and
 * grid row indexes are looked up in m_filas.
 */
#include "catalogue/ui/TMantPromocion.h"

#include "catalogue/ui/TForm_ProdPromo.h"
#include "foundation/AppContext.h"
#include "foundation/Money.h"
#include "foundation/Prompter.h"
#include "foundation/ui/Keyboard.h"
#include "foundation/ui/TAyuda.h"
#include "foundation/ui/TBusquedaGral.h"
#include "ui_TMantPromocion.h"

#include <QKeyEvent>
#include <QRegularExpressionValidator>

namespace abarrix {

using Modo = MantPromocion::Modo;

TMantPromocion::TMantPromocion(AppContext& ctx, Modo modo, const QString& codigo, const QString& descripcion,
                               QWidget* parent)
    : Pantalla(parent), m_ctx(ctx), ui(std::make_unique<Ui::TMantPromocion>()), m_mant(ctx, modo, codigo)
{
    ui->setupUi(this);
    AplicarFuentes(this, ctx);
    // Codes are up to ten letters, digits, ñ/Ñ or the characters . / _ -; the validator also
    // allows an empty code.
    ui->IngCodigo->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("[A-Za-z0-9ñÑ./_-]{0,10}")), ui->IngCodigo));

    auto* teclado = new EnterNavigator(this);
    teclado->add(ui->IngCodigo, [this] { return enterCodigo(); })
        .add(ui->Nombre)
        .add(ui->btnProductos)
        .setCancelButton(ui->Terminar);
    // Both grids are filtered, but eventFilter reacts only for the one grilla() returns for the
    // mode.
    for (QTableWidget* g : {ui->GridProductos, ui->GridReceta})
        g->installEventFilter(this);

    connect(ui->Nuevo, &QPushButton::clicked, this, &TMantPromocion::nuevo);
    connect(ui->Modificar, &QPushButton::clicked, this, &TMantPromocion::modificar);
    connect(ui->Eliminar, &QPushButton::clicked, this, &TMantPromocion::eliminar);
    connect(ui->Grabar, &QPushButton::clicked, this, &TMantPromocion::grabar);
    connect(ui->Cancelar, &QPushButton::clicked, this, &TMantPromocion::cancelar);
    connect(ui->btnProductos, &QPushButton::clicked, this, &TMantPromocion::agregarProducto);
    connect(ui->btnModificar, &QPushButton::clicked, this, &TMantPromocion::modificarProducto);
    connect(ui->Salir, &QPushButton::clicked, this, &TMantPromocion::reject);
    connect(ui->Terminar, &QPushButton::clicked, this, &TMantPromocion::reject);
    connect(ui->Ayuda, &QPushButton::clicked, this, [this] { MostrarAyuda(*this, m_ctx, 44); });

    const bool receta = modo == Modo::Receta;
    setWindowTitle(receta ? QStringLiteral("Mantención Receta") : QStringLiteral("Mantención Promociones"));
    ui->Titulo->setText(windowTitle());
    ui->LblCodigo->setText(receta ? QStringLiteral("Código de Receta:") : QStringLiteral("Código de Promoción:"));
    ui->LblHint->setVisible(!receta);
    ui->LblNombre->setText(receta ? QStringLiteral("Descripción:") : QStringLiteral("Nombre de la Promoción:"));
    ui->GridProductos->setVisible(!receta);
    ui->GridReceta->setVisible(receta);
    ui->LblCosto->setVisible(receta);
    ui->CostoReceta->setVisible(receta);
    if (receta) {
        for (QWidget* w : {ui->Nuevo, ui->Modificar, ui->Eliminar, ui->Cancelar, ui->Grabar})
            w->setEnabled(false);
        ui->IngCodigo->setText(codigo);
        // A read-only code makes Enter in the code box jump to Nombre instead of checking a new
        // code.
        ui->IngCodigo->setReadOnly(true);
        ui->Nombre->setText(descripcion);
        ui->Nombre->setReadOnly(true);
        cargar();
        ui->btnProductos->setFocus();
    } else {
        // Promotion mode starts with the code, name and product controls hidden until Nuevo,
        // Modificar or Eliminar.
        ocultar();
    }
}

TMantPromocion::~TMantPromocion() = default;

void TMantPromocion::promociones(AppContext& ctx, QWidget* parent)
{
    TMantPromocion pantalla(ctx, Modo::Promocion, {}, {}, parent);
    pantalla.exec();
}

double TMantPromocion::receta(AppContext& ctx, const QString& codigo, const QString& descripcion, QWidget* parent)
{
    TMantPromocion pantalla(ctx, Modo::Receta, codigo, descripcion, parent);
    pantalla.exec();
    // The cost is read from the rules after the dialog has closed.
    return pantalla.m_mant.costoReceta();
}

void TMantPromocion::reject()
{
    // Salir, Terminar and Escape all come here, and m_mant.salir can keep the screen open.
    if (m_mant.salir())
        Pantalla::reject();
}

QTableWidget* TMantPromocion::grilla() const
{
    return m_mant.modo() == Modo::Receta ? ui->GridReceta : ui->GridProductos;
}

bool TMantPromocion::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == grilla() && event->type() == QEvent::KeyPress) {
        const int tecla = static_cast<QKeyEvent*>(event)->key();
        // Enter edits the current row and Delete removes it; both keys are consumed so the grid
        // does not also handle them.
        if (tecla == Qt::Key_Return || tecla == Qt::Key_Enter) {
            modificarProducto();
            return true;
        }
        if (tecla == Qt::Key_Delete) {
            quitarProducto();
            return true;
        }
    }
    return Pantalla::eventFilter(watched, event);
}

void TMantPromocion::ocultar()
{
    // m_filas is also cleared, so row lookups find nothing until cargar runs again.
    m_filas.clear();
    ui->GridProductos->setRowCount(0);
    // The casts give the initializer list a single element type.
    for (QWidget* w : {static_cast<QWidget*>(ui->IngCodigo), static_cast<QWidget*>(ui->Nombre),
                       static_cast<QWidget*>(ui->LblNombre), static_cast<QWidget*>(ui->btnProductos),
                       static_cast<QWidget*>(ui->btnModificar)})
        w->setVisible(false);
    ui->IngCodigo->clear();
    ui->Nombre->clear();
    ui->Nuevo->setFocus();
}

bool TMantPromocion::enterCodigo()
{
    if (ui->IngCodigo->isReadOnly()) {
        ui->Nombre->setFocus();
        return false;
    }
    // A refused code stays selected for retyping. An accepted one reveals the name and products
    // controls and loads its rows.
    if (!m_mant.confirmarCodigoNuevo(ui->IngCodigo->text())) {
        ui->IngCodigo->selectAll();
        return false;
    }
    for (QWidget* w : {static_cast<QWidget*>(ui->Nombre), static_cast<QWidget*>(ui->LblNombre),
                       static_cast<QWidget*>(ui->btnProductos)})
        w->setVisible(true);
    cargar();
    ui->Nombre->setFocus();
    return false;
}

void TMantPromocion::nuevo()
{
    ocultar();
    // The code is emptied before a new one is typed.
    m_mant.setCodigo({});
    ui->IngCodigo->setReadOnly(false);
    ui->IngCodigo->setVisible(true);
    ui->IngCodigo->setFocus();
}

std::optional<QString> TMantPromocion::elegirPromocion(const QString& titulo, const QString& ninguna)
{
    TBusquedaGral busqueda(m_ctx, this);
    bool cancelada = true;
    QString clave;
    busqueda.buscar(LlamadorBusqueda::MantPromocion, cancelada, clave, titulo);
    // An empty key counts as no choice, the same as cancelling, and the user is told.
    if (cancelada || clave.isEmpty()) {
        m_ctx.prompter.information(ninguna);
        return std::nullopt;
    }
    return clave;
}

void TMantPromocion::mostrarPromocion(const QString& codigo)
{
    m_mant.setCodigo(codigo);
    ui->IngCodigo->setText(codigo);
    ui->IngCodigo->setReadOnly(true);
    ui->Nombre->setText(m_mant.nombreDe(codigo));
    for (QWidget* w : {static_cast<QWidget*>(ui->IngCodigo), static_cast<QWidget*>(ui->Nombre),
                       static_cast<QWidget*>(ui->LblNombre), static_cast<QWidget*>(ui->btnProductos),
                       static_cast<QWidget*>(ui->btnModificar)})
        w->setVisible(true);
    cargar();
}

void TMantPromocion::modificar()
{
    if (!m_mant.hayPromociones(QStringLiteral("No existen Promociones Ingresadas en la Base.")))
        return;
    const std::optional<QString> codigo =
        elegirPromocion(QStringLiteral("Modificar - Busqueda Promociones"), QStringLiteral("Ninguna Promoción elegida."));
    if (!codigo)
        return;
    mostrarPromocion(*codigo);
    ui->Nombre->setFocus();
}

void TMantPromocion::eliminar()
{
    if (!m_mant.hayPromociones(QStringLiteral("No existen Promociones ingresadas a la Base.")))
        return;
    const std::optional<QString> codigo =
        elegirPromocion(QStringLiteral("Eliminar - Busqueda Promoción"), QStringLiteral("Ninguna Promoción Elegida."));
    if (!codigo)
        return;
    mostrarPromocion(*codigo);
    // The promotion is shown, deleted through m_mant.eliminar, and then the code is reset and the
    // controls hidden again.
    m_mant.eliminar(*codigo);
    m_mant.setCodigo({});
    ocultar();
}

void TMantPromocion::grabar()
{
    // Each missing part moves the focus to its field; a missing code leaves the focus where it is.
    switch (m_mant.grabar(ui->Nombre->text())) {
    case MantPromocion::Falta::Nada:
        m_mant.setCodigo({});
        ocultar();
        break;
    case MantPromocion::Falta::Productos: ui->btnProductos->setFocus(); break;
    case MantPromocion::Falta::Nombre: ui->Nombre->setFocus(); break;
    case MantPromocion::Falta::Codigo: break;
    }
}

void TMantPromocion::cancelar()
{
    if (m_mant.cancelar())
        ocultar();
}

void TMantPromocion::agregarProducto()
{
    if (m_mant.puedeAgregar(ui->Nombre->text()))
        abrirProducto(std::nullopt);
}

void TMantPromocion::abrirProducto(const std::optional<MantPromocion::Fila>& fila)
{
    // The dialog works on m_mant directly, and the grid is reloaded after it closes whatever the
    // outcome.
    TForm_ProdPromo dialogo(m_ctx, m_mant, fila, this);
    dialogo.exec();
    cargar();
    grilla()->setFocus();
}

void TMantPromocion::modificarProducto()
{
    if (!m_mant.puedeAgregar(ui->Nombre->text()))
        return;
    const int fila = grilla()->currentRow();
    // An empty grid or no current row is reported instead of opening the editor.
    if (m_filas.isEmpty() || fila < 0 || fila >= m_filas.size()) {
        m_ctx.prompter.information(QStringLiteral("Debe ingresar productos"));
        return;
    }
    abrirProducto(m_filas.at(fila));
}

void TMantPromocion::quitarProducto()
{
    const int fila = grilla()->currentRow();
    // An index out of range, including -1 for no current row, does nothing.
    if (fila < 0 || fila >= m_filas.size())
        return;
    // Rows are removed by basic product code, not by position.
    m_mant.quitar(m_filas.at(fila).CODIDBASICO);
    cargar();
}

void TMantPromocion::cargar()
{
    m_filas = m_mant.filas();
    QTableWidget* g = grilla();
    const bool receta = m_mant.modo() == Modo::Receta;
    g->setRowCount(int(m_filas.size()));
    for (int i = 0; i < m_filas.size(); ++i) {
        const MantPromocion::Fila& f = m_filas.at(i);
        // Recipe quantities are money-formatted; promotion quantities use QString::number.
        const QStringList celdas{f.CODIDBASICO, f.DESCRIPCION,
                                 receta ? money::format(f.CANTIDAD, true) : QString::number(f.CANTIDAD),
                                 money::format(f.PRECIO, true), money::format(f.PRECIOPROMO, true)};
        for (int c = 0; c < celdas.size(); ++c) {
            auto* item = new QTableWidgetItem(celdas.at(c));
            // Cells are selectable but not editable; changes go through TForm_ProdPromo.
            item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
            g->setItem(i, c, item);
        }
    }
    // The first row is made current so Enter and Delete act on a row at once.
    if (!m_filas.isEmpty())
        g->setCurrentCell(0, 0);
    // Only recipe mode shows the total cost.
    if (receta)
        ui->CostoReceta->setText(money::format(m_mant.costoReceta(), true));
}

}  // namespace abarrix
