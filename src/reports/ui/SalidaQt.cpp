/*
 * Turns a filled report into pages on any paged device and offers it as a print preview, a direct
 * printout or a saved PDF, XLSX or CSV file. pintarDocumento() applies the template's paper and
 * margins, lays the report out with Maqueta for that device and paints it page by page with a
 * footer, telling a Progreso that may throw InformeCancelado. guardarComo() wraps any saver with a
 * save dialog, a ProgresoQt and the Prompter messages; the preview adds one such action per format
 * to its toolbar. SalidaQt keeps the wait cursor and the shared progress window across a report's
 * preparation.
 */
#include "reports/ui/SalidaQt.h"

#include "foundation/Prompter.h"
#include "reports/InformeLinea.h"
#include "reports/Plantilla.h"
#include "reports/Xlsx.h"
#include "reports/ui/Graficos.h"
#include "reports/ui/Maqueta.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QPainter>
#include <QPageLayout>
#include <QPdfWriter>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTextDocument>
#include <QTimer>
#include <QToolBar>
#include <tuple>

namespace abarrix::reports {

namespace {

void configurarPagina(const Documento& d, QPagedPaintDevice& destino)
{
    QPageLayout pagina = destino.pageLayout();
    // The page size is replaced only when the template gives one; otherwise the device's own size
    // stays.
    if (!d.papelMm.isEmpty())
        pagina.setPageSize(QPageSize(d.papelMm, QPageSize::Millimeter, QString(), QPageSize::ExactMatch));
    pagina.setOrientation(d.horizontal ? QPageLayout::Landscape : QPageLayout::Portrait);
    pagina.setUnits(QPageLayout::Millimeter);
    // Minimum margins are cleared first, so the template's margins below are taken as given and
    // not raised to the device's minimum.
    pagina.setMinimumMargins({});
    pagina.setMargins(QMarginsF(d.margenMm, d.margenMm, d.margenMm, d.margenMm));
    destino.setPageLayout(pagina);
}

void configurarImpresora(const Documento& d, QPrinter& printer)
{
    configurarPagina(d, printer);
    printer.setDocName(d.titulo);
}

// A title as a file name: no folder separators.
QString nombreArchivo(const QString& titulo)
{
    QString nombre = titulo.trimmed();
    nombre.replace(QRegularExpression(QStringLiteral(R"([/\\:*?"<>|])")), QStringLiteral("-"));
    return nombre.isEmpty() ? QStringLiteral("Informe") : nombre;
}

// Adapts guardarCsv to the Guardar signature; the progress argument is ignored.
bool guardarCsvArchivo(const Documento& documento, const QString& archivo, Progreso*)
{
    return guardarCsv(documento, archivo);
}

}  // namespace

std::unique_ptr<QTextDocument> crearDocumento(const Documento& documento)
{
    auto doc = std::make_unique<QTextDocument>();
    doc->setHtml(documento.html);
    doc->setMetaInformation(QTextDocument::DocumentTitle, documento.titulo);
    return doc;
}

void pintarDocumento(const Documento& documento, QPagedPaintDevice& destino, Progreso* progreso)
{
    configurarPagina(documento, destino);
    const QFont pieFuente(QTextDocument().defaultFont());
    // The footer band is one and a half lines of the default font measured at the device's
    // resolution; it is taken off the height given to Maqueta, so page content never reaches the
    // "Página n de m" line.
    const qreal pie = QFontMetricsF(pieFuente, &destino).height() * 1.5;
    const QRectF area(0, 0, destino.width(), destino.height());
    // Laid out for the device itself, so point sizes come out right at its resolution.
    const Maqueta maqueta(documento, destino, QSizeF(area.width(), area.height() - pie),
                          imagenesDeGraficos(documento, destino), progreso);
    QPainter p(&destino);
    const int paginas = maqueta.paginas();
    for (int i = 0; i < paginas; ++i) {
        try {
            // Progress is reported before each page, so a cancel is seen before that page is
            // painted; i is the number of pages already drawn.
            avanzar(progreso, QStringLiteral("Dibujando páginas"), i, paginas);
        } catch (const InformeCancelado&) {
            // A printout stopped half way is not sent to the printer.
            if (auto* impresora = dynamic_cast<QPrinter*>(&destino))
                impresora->abort();
            throw;
        }
        // The device already has a first page once painting begins, so newPage() goes only between
        // pages; calling it for page 0 would leave a blank first page.
        if (i > 0)
            destino.newPage();
        maqueta.pintar(p, i);
        if (paginas > 1) {
            p.setFont(pieFuente);
            p.setPen(Qt::black);
            p.drawText(QRectF(0, area.height() - pie, area.width(), pie), Qt::AlignRight | Qt::AlignBottom,
                       QStringLiteral("Página %1 de %2").arg(i + 1).arg(paginas));
        }
    }
}

bool guardarPdf(const Documento& documento, const QString& archivo, Progreso* progreso)
{
    // QSaveFile writes to a temporary file and commit() replaces the target only at the end; if
    // pintarDocumento throws, archivoPdf is destroyed uncommitted and any old file stays.
    QSaveFile archivoPdf(archivo);
    if (!archivoPdf.open(QIODevice::WriteOnly))
        return false;
    {
        // The inner scope ends the QPdfWriter, which finishes the PDF into archivoPdf before
        // commit() runs.
        QPdfWriter pdf(&archivoPdf);
        pdf.setTitle(documento.titulo);
        pdf.setCreator(QStringLiteral("El Abarrix"));
        pintarDocumento(documento, pdf, progreso);
    }
    return archivoPdf.commit();
}

QString carpetaInformes()
{
    const QString documentos = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // Falls back to the home folder when the system reports no documents folder or that folder
    // does not exist.
    return !documentos.isEmpty() && QDir(documentos).exists() ? documentos : QDir::homePath();
}

bool guardarComo(const Documento& documento, const QString& formato, const QString& extension,
                 const Guardar& guardar, Prompter& prompter, QWidget* padre)
{
    const QString archivo = QFileDialog::getSaveFileName(
        padre, QStringLiteral("Guardar ") + formato,
        QDir(carpetaInformes()).filePath(nombreArchivo(documento.titulo) + QLatin1Char('.') + extension),
        QStringLiteral("%1 (*.%2)").arg(formato, extension));
    // An empty name means the user closed the save dialog without choosing.
    if (archivo.isEmpty())
        return false;
    ProgresoQt progreso(padre);
    try {
        if (!guardar(documento, archivo, &progreso)) {
            // The progress window is closed first, so the error message is not shown with it still
            // open.
            progreso.terminar();
            prompter.error(QStringLiteral("No se pudo guardar el archivo %1.").arg(QDir::toNativeSeparators(archivo)));
            return false;
        }
    } catch (const InformeCancelado&) {
        // A cancel ends without a message; the progress window goes when progreso is destroyed.
        return false;
    }
    progreso.terminar();
    prompter.information(QStringLiteral("Informe guardado en %1").arg(QDir::toNativeSeparators(archivo)));
    return true;
}

SalidaQt::SalidaQt(Prompter& prompter, QWidget* padre) : m_prompter(prompter), m_padre(padre), m_progreso(padre) {}

void SalidaQt::esperaInicio()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
}

void SalidaQt::esperaFin()
{
    m_progreso.terminar();
    QApplication::restoreOverrideCursor();
}

void SalidaQt::cerrarOpciones()
{
    if (m_opciones && m_opciones->isVisible())
        m_opciones->close();
}

void SalidaQt::vistaPrevia(const Documento& documento)
{
    // Any progress window left from the preparation is closed before the preview opens.
    m_progreso.terminar();
    QPrinter printer(QPrinter::HighResolution);
    configurarImpresora(documento, printer);
    QPrintPreviewDialog vista(&printer, m_padre);
    vista.setWindowTitle(documento.titulo);
    // Runs whenever the preview asks for its pages, each time with its own progress window over
    // the preview; a cancel rejects the preview through the event loop, so the paint request
    // returns first.
    QObject::connect(&vista, &QPrintPreviewDialog::paintRequested, &vista, [&documento, &vista](QPrinter* destino) {
        ProgresoQt progreso(&vista);
        try {
            pintarDocumento(documento, *destino, &progreso);
        } catch (const InformeCancelado&) {
            QTimer::singleShot(0, &vista, &QDialog::reject);
        }
    });
    // The save actions go on the first toolbar found in the preview; without one, the preview only
    // offers printing.
    if (auto* barra = vista.findChild<QToolBar*>()) {
        const QList<std::tuple<QString, QString, Guardar>> formatos{
            {QStringLiteral("PDF"), QStringLiteral("pdf"), guardarPdf},
            {QStringLiteral("XLSX"), QStringLiteral("xlsx"), guardarXlsx},
            {QStringLiteral("CSV"), QStringLiteral("csv"), guardarCsvArchivo}};
        for (const auto& [nombre, extension, guardar] : formatos) {
            QAction* accion = barra->addAction(QStringLiteral("Guardar ") + nombre);
            // The lambda copies the format name, extension and saver but refers to vista and
            // documento, which outlive the actions because the actions belong to the dialog.
            QObject::connect(accion, &QAction::triggered, &vista, [this, &vista, &documento, nombre, extension, guardar] {
                guardarComo(documento, nombre, extension, guardar, m_prompter, &vista);
            });
        }
    }
    // The preview comes up over the wait cursor, which belongs to the preparation only.
    QApplication::restoreOverrideCursor();
    vista.setWindowState(vista.windowState() | Qt::WindowMaximized);
    vista.exec();
    // The wait cursor taken off above is put back, so the cursor calls stay paired for
    // esperaFin().
    QApplication::setOverrideCursor(Qt::WaitCursor);
}

void SalidaQt::imprimir(const Documento& documento, int copias)
{
    // Without a default printer nothing is painted, and the error names the report's file.
    if (QPrinterInfo::defaultPrinter().isNull())
        throw ErrorInforme(QStringLiteral("No hay una impresora predeterminada para imprimir %1.").arg(documento.archivo));
    QPrinter printer(QPrinterInfo::defaultPrinter(), QPrinter::HighResolution);
    // The paper, orientation and margins come from pintarDocumento's configurarPagina; only the
    // copies and document name are set here.
    printer.setCopyCount(copias);
    printer.setDocName(documento.titulo);
    pintarDocumento(documento, printer, &m_progreso);
}

}  // namespace abarrix::reports
