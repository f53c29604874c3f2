/*
 * Lists a register's receipt counters and issued receipts and opens the correction screen on the
 * receipt picked. Each showing refills the register combo, keeping the register already chosen.
 * cargar then reads the counters in full and hands a LectorBoletas for that register to
 * ModeloBoletas, which pulls receipts from it 256 at a time as the grid asks for more. A double
 * click or Enter on a receipt runs TFormModBoleta modally, then reloads and looks for that receipt
 * again.
 */
#include "sales/ui/TFormCorre.h"

#include "data/Database.h"
#include "foundation/APICaja.h"
#include "foundation/AppContext.h"
#include "foundation/Prompter.h"
#include "sales/Correlativos.h"
#include "sales/ui/TFormModBoleta.h"
#include "ui_TFormCorre.h"

#include <QAbstractTableModel>
#include <QKeyEvent>
#include <QStandardItemModel>

namespace abarrix {

// The issued receipts, one row each, read a screenful at a time as the grid scrolls down to
// them: a register's history runs to many thousands.
class ModeloBoletas : public QAbstractTableModel {
public:
    using QAbstractTableModel::QAbstractTableModel;

    // cargar(nullptr) empties the model and leaves nothing to fetch; a real reader gets its first
    // batch read at once.
    void cargar(std::unique_ptr<LectorBoletas> lector)
    {
        beginResetModel();
        m_boletas.clear();
        m_lector = std::move(lector);
        endResetModel();
        fetchMore({});
    }
    bool canFetchMore(const QModelIndex& parent) const override
    {
        // Only the flat top level fetches, and only while a reader is held that still has rows
        // left.
        return !parent.isValid() && m_lector && !m_lector->terminado();
    }
    void fetchMore(const QModelIndex& parent) override
    {
        if (!canFetchMore(parent))
            return;
        QList<BoletaEmitida> nuevas;
        try {
            // With 300 receipts, the first read returns 256, and the grid's scroll to the end asks
            // for the other 44.
            nuevas = m_lector->siguientes(kPorLectura);
        } catch (const DbError& e) {
            // Asked for while scrolling, where nothing can be shown: the list ends where it got.
            qWarning("Revisión de boletas: %s", qUtf8Printable(e.message()));
            // Dropping the reader makes canFetchMore false, so no further read is tried; rows
            // already read stay.
            m_lector.reset();
        }
        // An empty batch inserts nothing, since beginInsertRows needs a last row at or after the
        // first.
        if (nuevas.isEmpty())
            return;
        // For 256 rows plus 44 new ones this announces rows 256 to 299.
        beginInsertRows({}, int(m_boletas.size()), int(m_boletas.size() + nuevas.size() - 1));
        m_boletas += nuevas;
        endInsertRows();
    }
    // fila must be a row already read; there is no bounds check.
    const BoletaEmitida& boleta(int fila) const { return m_boletas[fila]; }
    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : int(m_boletas.size()); }
    int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : 4; }
    QVariant data(const QModelIndex& index, int role) const override
    {
        // Only display text is given; every other role yields an empty value.
        if (role != Qt::DisplayRole || !index.isValid())
            return {};
        const BoletaEmitida& b = m_boletas[index.row()];
        switch (index.column()) {
        case 0:
            return qint64(b.BOLETA);
        case 1:
            return b.FECHA;
        case 2:
            return qint64(b.MONTO);
        // Column 3, and any column past it, shows the register.
        default:
            return b.CAJA;
        }
    }
    QVariant headerData(int seccion, Qt::Orientation orientacion, int role) const override
    {
        static const QStringList titulos{QStringLiteral("BOLETA"), QStringLiteral("FECHA"), QStringLiteral("MONTO"),
                                         QStringLiteral("CAJA")};
        if (orientacion == Qt::Horizontal && role == Qt::DisplayRole)
            return titulos.value(seccion);
        return QAbstractTableModel::headerData(seccion, orientacion, role);
    }

private:
    static constexpr int kPorLectura = 256;
    QList<BoletaEmitida> m_boletas;
    std::unique_ptr<LectorBoletas> m_lector;
};

namespace {

QStandardItem* celda(const QVariant& valor)
{
    auto* item = new QStandardItem;
    item->setData(valor, Qt::DisplayRole);
    // Counter cells are read-only; this screen shows the counters but does not edit them.
    item->setEditable(false);
    return item;
}

}  // namespace

TFormCorre::TFormCorre(AppContext& ctx, QWidget* parent)
    : QDialog(parent), m_ctx(ctx), ui(std::make_unique<Ui::TFormCorre>()),
      m_correlativos(new QStandardItemModel(this)), m_boletas(new ModeloBoletas(this))
{
    ui->setupUi(this);
    ui->GrillaCorrelativo->setModel(m_correlativos);
    ui->GrillaBoletas->setModel(m_boletas);
    ui->GrillaBoletas->setSelectionBehavior(QAbstractItemView::SelectRows);
    // The filter turns Enter on a receipt row into a correction, as a double click does.
    ui->GrillaBoletas->installEventFilter(this);
    connect(ui->ComboCaja, &QComboBox::activated, this, [this] { cargar(); });
    connect(ui->GrillaBoletas, &QTableView::doubleClicked, this,
            [this](const QModelIndex& i) { corregir(i.row()); });
    connect(ui->Terminar, &QPushButton::clicked, this, &QDialog::reject);
}

TFormCorre::~TFormCorre() = default;

void TFormCorre::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // The registers and both grids are reloaded at every showing, so corrections made elsewhere
    // appear.
    cargarCajas();
    cargar();
}

bool TFormCorre::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == ui->GrillaBoletas && event->type() == QEvent::KeyPress) {
        const int tecla = static_cast<QKeyEvent*>(event)->key();
        // Enter with no current row falls through to the dialog's default handling.
        if ((tecla == Qt::Key_Return || tecla == Qt::Key_Enter) && ui->GrillaBoletas->currentIndex().isValid()) {
            corregir(ui->GrillaBoletas->currentIndex().row());
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TFormCorre::cargarCajas()
{
    // The register already chosen is kept across reloads.
    const QString elegida = ui->ComboCaja->currentText();
    ui->ComboCaja->clear();
    if (const auto cajas = ListaCajas(m_ctx.db)) {
        for (const TEntidadCaja& caja : *cajas)
            ui->ComboCaja->addItem(caja.nombre);
    }
    // First shown on this register's receipts: every register's history is long to list.
    ui->ComboCaja->setCurrentIndex(ui->ComboCaja->findText(elegida.isEmpty() ? m_ctx.CajaActual : elegida));
}

void TFormCorre::cargar()
{
    // clear() drops the header labels too, so they are set again below.
    m_correlativos->clear();
    // The receipts grid is emptied first, so a read error leaves it empty instead of showing the
    // previous register's receipts.
    m_boletas->cargar(nullptr);
    m_correlativos->setHorizontalHeaderLabels({QStringLiteral("IMPRESORA"), QStringLiteral("CORRELATIVO")});
    // If the counters fail, the receipts are not read either, and the error is told through
    // prompter.
    try {
        for (const Contador& c : Contadores(m_ctx.db))
            m_correlativos->appendRow({celda(c.IMPRESORA), celda(qint64(c.CORRELATIVO))});
        m_boletas->cargar(std::make_unique<LectorBoletas>(m_ctx.db, ui->ComboCaja->currentText()));
    } catch (const DbError& e) {
        m_ctx.prompter.error(e.message());
    }
}

void TFormCorre::corregir(int fila)
{
    // A copy, because cargar below resets the model and a reference would no longer point at this
    // receipt.
    const BoletaEmitida anterior = m_boletas->boleta(fila);
    TFormModBoleta(m_ctx, anterior, this).exec();
    cargar();
    // Back on the row the receipt had, by its previous number and register.
    for (int i = 0; i < m_boletas->rowCount(); ++i) {
        if (m_boletas->boleta(i).BOLETA == anterior.BOLETA && m_boletas->boleta(i).CAJA == anterior.CAJA) {
            ui->GrillaBoletas->setCurrentIndex(m_boletas->index(i, 0));
            break;
        }
    }
}

}  // namespace abarrix
