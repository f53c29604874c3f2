/*
 * Dialog over the DTE sending queue. The upper grid lists envelopes from leerColaDte and the lower
 * grid lists the documents of the current envelope. m_cola and m_docs hold the rows in grid order,
 * so a grid row number indexes them directly. cargar rebuilds everything at each showing and after
 * a resend, keeping the chosen envelope by id, and mostrarEnvio refills the lower grid whenever
 * the current envelope row changes. Reprints go to the caller's SalidaInforme or to an owned
 * SalidaQt.
 */
#include "dte/ui/TColaDte.h"

#include "data/Database.h"
#include "foundation/AppContext.h"
#include "foundation/Money.h"
#include "foundation/Prompter.h"
#include "foundation/ui/Keyboard.h"
#include "reports/ui/SalidaQt.h"
#include "ui_TColaDte.h"

#include <QHeaderView>
#include <QStandardItemModel>

namespace abarrix::dte {

namespace {

// The grids are read-only (no edit triggers): a plain item a cell.
QStandardItem* celda(const QString& texto)
{
    // The model takes ownership of the item once it is appended.
    return new QStandardItem(texto);
}

}  // namespace

TColaDte::TColaDte(AppContext& ctx, reports::SalidaInforme* salida, QWidget* parent)
    : QDialog(parent), m_ctx(ctx), ui(std::make_unique<Ui::TColaDte>()),
      m_envios(new QStandardItemModel(this)), m_documentos(new QStandardItemModel(this))
{
    ui->setupUi(this);
    // m_salidaPropia keeps the owned output alive as long as the dialog, so m_salida is never null
    // after this point.
    if (!salida) {
        m_salidaPropia = std::make_unique<reports::SalidaQt>(ctx.prompter, this);
        salida = m_salidaPropia.get();
    }
    m_salida = salida;
    ui->GrillaEnvios->setModel(m_envios);
    ui->GrillaDocumentos->setModel(m_documentos);
    ui->GrillaEnvios->horizontalHeader()->setStretchLastSection(true);
    ui->GrillaDocumentos->horizontalHeader()->setStretchLastSection(true);
    // The selection model exists only after setModel, so this connection must follow it.
    connect(ui->GrillaEnvios->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this] { mostrarEnvio(); });
    connect(ui->Reenviar, &QPushButton::clicked, this, [this] { reenviar(); });
    connect(ui->Imprimir, &QPushButton::clicked, this, [this] { imprimir(); });
    connect(ui->Actualizar, &QPushButton::clicked, this, [this] { cargar(); });
    connect(ui->Terminar, &QPushButton::clicked, this, &QDialog::reject);
    // Enter walks from the envelopes to their documents and the buttons; Escape ends.
    auto* teclado = new EnterNavigator(this);
    teclado->add(ui->GrillaEnvios)
        .add(ui->GrillaDocumentos)
        .add(ui->Reenviar)
        .add(ui->Imprimir)
        .add(ui->Actualizar)
        .add(ui->Terminar)
        .setCancelButton(ui->Terminar);
}

TColaDte::~TColaDte() = default;

void TColaDte::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Loading happens here rather than in the constructor, so each showing reflects the current
    // queue.
    cargar();
    ui->GrillaEnvios->setFocus();
}

int TColaDte::envioElegido() const
{
    const int fila = ui->GrillaEnvios->currentIndex().row();
    // A row outside m_cola, including no current row, gives 0, which the other methods read as "no
    // envelope".
    return fila >= 0 && fila < m_cola.size() ? m_cola[fila].id : 0;
}

void TColaDte::cargar()
{
    // The id is taken before clear() drops the current index.
    const int antes = envioElegido();
    // clear() also removes the header labels, hence they are set again.
    m_envios->clear();
    m_envios->setHorizontalHeaderLabels({QStringLiteral("ID"), QStringLiteral("Creado"), QStringLiteral("Estado"),
                                         QStringLiteral("Track ID"), QStringLiteral("Intentos"),
                                         QStringLiteral("Próximo intento"), QStringLiteral("Folios")});
    try {
        m_cola = leerColaDte(m_ctx.db);
    } catch (const DbError& e) {
        // On a read failure the grid stays empty instead of showing stale rows.
        m_cola.clear();
        m_ctx.prompter.error(e.message());
    }
    int fila = 0;
    for (int i = 0; i < m_cola.size(); ++i) {
        const FilaEnvio& f = m_cola[i];
        m_envios->appendRow({celda(QString::number(f.id)), celda(textoMomento(f.creado)), celda(f.estado), celda(f.trackId),
                             celda(QString::number(f.intentos)), celda(textoMomento(f.proximoIntento)), celda(f.folios)});
        // If the earlier envelope is gone, `fila` stays 0 and the first row is chosen.
        if (f.id == antes)
            fila = i;
    }
    ui->GrillaEnvios->resizeColumnsToContents();
    if (!m_cola.isEmpty())
        ui->GrillaEnvios->setCurrentIndex(m_envios->index(fila, 0));
    // Called directly so the lower grid and the answer are reset even when the queue is empty and
    // no row change is signalled.
    mostrarEnvio();
}

void TColaDte::mostrarEnvio()
{
    m_documentos->clear();
    m_documentos->setHorizontalHeaderLabels({QStringLiteral("Tipo"), QStringLiteral("Folio"),
                                             QStringLiteral("Operación"), QStringLiteral("Fecha"),
                                             QStringLiteral("Total")});
    m_docs.clear();
    const int fila = ui->GrillaEnvios->currentIndex().row();
    // The SII's answer comes from the envelope's row in m_cola; none gives an empty label.
    const QString respuesta = fila >= 0 && fila < m_cola.size() ? m_cola[fila].respuesta : QString();
    ui->Respuesta->setText(respuesta.isEmpty() ? QString() : QStringLiteral("Respuesta del SII: ") + respuesta);
    // Id 0 means no envelope is chosen: no query runs and the lower grid stays empty.
    if (const int id = envioElegido()) {
        try {
            // If this throws, m_docs stays as cleared above.
            m_docs = documentosDeEnvio(m_ctx.db, id);
        } catch (const DbError& e) {
            m_ctx.prompter.error(e.message());
        }
    }
    for (const DocumentoEnvio& d : m_docs)
        m_documentos->appendRow({celda(QString::number(d.tipoDte)), celda(QString::number(d.folio)),
                                 celda(QString::number(d.nroOperacion)),
                                 celda(d.fechaEmision.toString(QStringLiteral("dd/MM/yyyy"))),
                                 celda(money::formatThousands(d.montoTotal))});
    // Selecting the first document gives Imprimir a target without a click.
    if (!m_docs.isEmpty())
        ui->GrillaDocumentos->setCurrentIndex(m_documentos->index(0, 0));
    ui->GrillaDocumentos->resizeColumnsToContents();
}

void TColaDte::reenviar()
{
    const int id = envioElegido();
    if (!id)
        return;
    try {
        const Reenvio r = reenviarEnvio(m_ctx.db, id);
        // Only a scheduled resend is reported as information; any other outcome is shown as a
        // warning with textoReenvio's text.
        if (r == Reenvio::Programado)
            m_ctx.prompter.information(textoReenvio(r, id));
        else
            m_ctx.prompter.warning(textoReenvio(r, id));
    } catch (const DbError& e) {
        m_ctx.prompter.error(e.message());
    }
    // Reloads even after an error, so the grid shows the stored state.
    cargar();
}

void TColaDte::imprimir()
{
    const int fila = ui->GrillaDocumentos->currentIndex().row();
    // With no document selected, nothing is printed.
    if (fila < 0 || fila >= m_docs.size())
        return;
    // The document is identified by type and folio.
    reimprimirDocumento(m_ctx, m_docs[fila].tipoDte, m_docs[fila].folio, *m_salida);
}

}  // namespace abarrix::dte
