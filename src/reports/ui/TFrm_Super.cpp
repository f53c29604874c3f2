/*
 * Shows GESTIONSTOCK, as the stock analysis left it, in a grid for the period chosen in TFormPar.
 * ModeloGestion turns each FilaGestion into a row of ten columns: two text columns and eight
 * quantities. TFrm_Super reloads the model every time it is shown and sends "&Imprimir" to
 * whichever SalidaInforme m_salida points at. AbrirAnalisisStock links the two screens: the result
 * screen opens only after the parameters dialog is accepted, and it receives the parameters that
 * dialog ran with.
 */
#include "reports/ui/TFrm_Super.h"
#include "ui_TFrm_Super.h"

#include "foundation/AppContext.h"
#include "foundation/Money.h"
#include "foundation/ui/Keyboard.h"
#include "reports/ui/SalidaQt.h"
#include "reports/ui/TFormPar.h"

#include <QAbstractTableModel>
#include <QHeaderView>

namespace abarrix {

// GESTIONSTOCK as the grid shows it: code, description, stock, sold, and the analysis' figures.
class ModeloGestion : public QAbstractTableModel {
public:
    using QAbstractTableModel::QAbstractTableModel;

    // Replaces every row at once; the reset tells the attached views to drop their selection and
    // read everything again.
    void cargar(QList<reports::FilaGestion> filas)
    {
        beginResetModel();
        m_filas = std::move(filas);
        endResetModel();
    }

    // A flat table: only the invisible root has children, so any valid parent has no rows or
    // columns.
    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : int(m_filas.size()); }
    int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : 10; }

    QVariant data(const QModelIndex& index, int role) const override
    {
        const reports::FilaGestion& f = m_filas.at(index.row());
        // The two text columns are left-aligned and every figure is right-aligned, so the digits
        // line up.
        if (role == Qt::TextAlignmentRole)
            return index.column() < 2 ? QVariant(Qt::AlignLeft | Qt::AlignVCenter) : QVariant(Qt::AlignRight | Qt::AlignVCenter);
        if (role != Qt::DisplayRole)
            return {};
        // The figures are in column order from column 2 on, so column c shows cifras[c - 2]. For
        // example, column 5 ("Aprovisionamiento") shows cifras[3], which is diasInv. A new column
        // needs an entry here, a title below and a larger columnCount.
        const double cifras[] = {f.saldo, f.venta, f.vtaProm, f.diasInv, f.vtaPerdida, f.capitalIn, f.stockMin, f.stockMax};
        switch (index.column()) {
        case 0:
            return f.codigo;
        case 1:
            return f.descripcion;
        default:
            return money::formatQuantity(cifras[index.column() - 2]);
        }
    }

    QVariant headerData(int seccion, Qt::Orientation orientacion, int role) const override
    {
        // One title per column, in the same order as the columns in data().
        static const QStringList titulos{
            QStringLiteral("CODIGO"), QStringLiteral("DESCRIPCION"), QStringLiteral("SALDO"), QStringLiteral("VENTA"),
            QStringLiteral("Vta Prom x Día"), QStringLiteral("Aprovisionamiento"), QStringLiteral("Pérdida de Ventas"),
            QStringLiteral("Capital Inmóvil"), QStringLiteral("Stock Mínimo"), QStringLiteral("Stock Máximo")};
        // QStringList::value gives an empty string for a section outside the ten. Vertical headers
        // and other roles fall back to the base class.
        if (orientacion == Qt::Horizontal && role == Qt::DisplayRole)
            return titulos.value(seccion);
        return QAbstractTableModel::headerData(seccion, orientacion, role);
    }

private:
    QList<reports::FilaGestion> m_filas;
};

// m_salida starts at the Qt output owned by m_salidaQt; setSalida can point it elsewhere. m_salida
// is declared after m_salidaQt, so it is initialised after m_salidaQt exists and get() is not
// null.
TFrm_Super::TFrm_Super(AppContext& ctx, const reports::ParametrosAnalisis& parametros, QWidget* parent)
    : Pantalla(parent), m_ctx(ctx), ui(std::make_unique<Ui::TFrm_Super>()), m_parametros(parametros),
      m_modelo(new ModeloGestion(this)), m_salidaQt(std::make_unique<reports::SalidaQt>(ctx.prompter, this)),
      m_salida(m_salidaQt.get())
{
    ui->setupUi(this);
    PantallaCompleta(this);
    PrepararPantalla(this, ctx);
    setWindowTitle(QStringLiteral("El Abarrix v. 2008 - Ranking"));
    ui->Grilla->setModel(m_modelo);
    // Each figure as wide as its title; the grid scrolls sideways rather than cut the description.
    ui->Grilla->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    // Column 1 is exempt from the fit-to-contents rule: it starts at 220 pixels and the user can
    // resize it.
    ui->Grilla->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Interactive);
    ui->Grilla->horizontalHeader()->resizeSection(1, 220);
    ui->Grilla->verticalHeader()->hide();
    (new EnterNavigator(this))->add(ui->Grilla).add(ui->Terminar).setCancelButton(ui->Terminar);
    connect(ui->Imprimir, &QPushButton::clicked, this, &TFrm_Super::imprimir);
    // "&Terminar" rejects, which closes the screen with a result other than Accepted.
    connect(ui->Terminar, &QPushButton::clicked, this, &QDialog::reject);
}

TFrm_Super::~TFrm_Super() = default;

void TFrm_Super::showEvent(QShowEvent* event)
{
    const auto dia = [](const QDate& d) { return d.toString(QStringLiteral("dd/MM/yyyy")); };
    // The title is rebuilt on each showing from the stored parameters, with both dates as
    // dd/MM/yyyy.
    ui->Titulo->setText(QStringLiteral("Análisis de Stock Desde ") + dia(m_parametros.desde) + QStringLiteral(" Hasta ")
                        + dia(m_parametros.hasta));
    // GESTIONSTOCK is read again on every showing, through informarFallas with the prompter, so a
    // screen opened again shows the table as it is now.
    reports::informarFallas(m_ctx.prompter, [this] { m_modelo->cargar(reports::filasGestion(m_ctx.db)); });
    Pantalla::showEvent(event);
    ui->Grilla->setFocus();
    // Row 0 is selected only when the load gave rows; with none, the grid keeps focus with nothing
    // selected.
    if (m_modelo->rowCount() > 0)
        ui->Grilla->selectRow(0);
}

void TFrm_Super::imprimir()
{
    reports::informarFallas(m_ctx.prompter, [this] {
        // Builds the path of the AnalisisStock template under the application root, builds the
        // request from the same parameters the title shows, and sends the report to the current
        // output.
        reports::ejecutarInforme(
            m_ctx.db,
            reports::pedidoAnalisis(reports::rutaPlantilla(m_ctx.root, QString::fromLatin1(reports::kPlantillaAnalisis)),
                                    m_parametros),
            *m_salida);
    });
}

void AbrirAnalisisStock(AppContext& ctx, Pantalla& menu)
{
    // The dialog lives on the stack only for this call; its parametros() are copied into the
    // result screen before it is destroyed.
    TFormPar parametros(ctx, &menu);
    if (menu.abrir(parametros) != QDialog::Accepted)
        return;
    TFrm_Super resultado(ctx, parametros.parametros(), &menu);
    menu.abrir(resultado);
}

}  // namespace abarrix
