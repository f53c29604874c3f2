#include "reports/ui/SalidaQt.h"

#include "foundation/Prompter.h"
#include "reports/InformeLinea.h"
#include "reports/Plantilla.h"
#include "reports/Xlsx.h"

#include <QAbstractTextDocumentLayout>
#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QFile>
#include <QFileInfo>
#include <functional>
#include <tuple>
#include <QPainter>
#include <QPageLayout>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QTextDocument>
#include <QToolBar>

namespace abarrix::reports {

namespace {

void configurarImpresora(const Documento& d, QPrinter& printer)
{
    QPageLayout pagina = printer.pageLayout();
    if (!d.papelMm.isEmpty())
        pagina.setPageSize(QPageSize(d.papelMm, QPageSize::Millimeter, QString(), QPageSize::ExactMatch));
    pagina.setOrientation(d.horizontal ? QPageLayout::Landscape : QPageLayout::Portrait);
    pagina.setUnits(QPageLayout::Millimeter);
    pagina.setMinimumMargins({});
    pagina.setMargins(QMarginsF(d.margenMm, d.margenMm, d.margenMm, d.margenMm));
    printer.setPageLayout(pagina);
    printer.setDocName(d.titulo);
}

}  // namespace

std::unique_ptr<QTextDocument> crearDocumento(const Documento& documento)
{
    auto doc = std::make_unique<QTextDocument>();
    doc->setHtml(documento.html);
    doc->setMetaInformation(QTextDocument::DocumentTitle, documento.titulo);
    return doc;
}

void pintarDocumento(const Documento& documento, QPrinter& printer)
{
    configurarImpresora(documento, printer);
    QTextDocument doc;
    // Laid out for the printer itself, so point sizes come out right at its resolution.
    doc.documentLayout()->setPaintDevice(&printer);
    doc.setHtml(documento.html);
    doc.setDocumentMargin(0);

    QPainter p(&printer);
    const QRectF area(0, 0, printer.width(), printer.height());
    const QFont pieFuente(doc.defaultFont());
    const qreal pie = QFontMetricsF(pieFuente, &printer).height() * 1.5;
    doc.setPageSize(QSizeF(area.width(), area.height() - pie));
    const qreal alto = doc.pageSize().height();
    const int paginas = doc.pageCount();
    for (int i = 0; i < paginas; ++i) {
        if (i > 0)
            printer.newPage();
        p.save();
        p.translate(0, -i * alto);
        doc.drawContents(&p, QRectF(0, i * alto, area.width(), alto));
        p.restore();
        if (paginas > 1) {
            p.setFont(pieFuente);
            p.drawText(QRectF(0, area.height() - pie, area.width(), pie), Qt::AlignRight | Qt::AlignBottom,
                       QStringLiteral("Página %1 de %2").arg(i + 1).arg(paginas));
        }
    }
}

bool guardarPdf(const Documento& documento, const QString& archivo)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(archivo);
    pintarDocumento(documento, printer);
    return QFileInfo(archivo).size() > 0;
}

SalidaQt::SalidaQt(Prompter& prompter, QWidget* padre) : m_prompter(prompter), m_padre(padre) {}

void SalidaQt::esperaInicio()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
}

void SalidaQt::esperaFin()
{
    QApplication::restoreOverrideCursor();
}

void SalidaQt::cerrarOpciones()
{
    if (m_opciones && m_opciones->isVisible())
        m_opciones->close();
}

void SalidaQt::vistaPrevia(const Documento& documento)
{
    QPrinter printer(QPrinter::HighResolution);
    configurarImpresora(documento, printer);
    QPrintPreviewDialog vista(&printer, m_padre);
    vista.setWindowTitle(documento.titulo);
    QObject::connect(&vista, &QPrintPreviewDialog::paintRequested, &vista,
                     [&documento](QPrinter* destino) { pintarDocumento(documento, *destino); });
    if (auto* barra = vista.findChild<QToolBar*>()) {
        using Guardar = std::function<bool(const Documento&, const QString&)>;
        const QList<std::tuple<QString, QString, Guardar>> formatos{
            {QStringLiteral("PDF"), QStringLiteral("pdf"), guardarPdf},
            {QStringLiteral("XLSX"), QStringLiteral("xlsx"), guardarXlsx},
            {QStringLiteral("CSV"), QStringLiteral("csv"), [](const Documento& d, const QString& archivo) {
                 QFile f(archivo);
                 return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(csvInforme(d)) >= 0;
             }}};
        for (const auto& [nombre, extension, guardar] : formatos) {
            QAction* accion = barra->addAction(QStringLiteral("Guardar ") + nombre);
            QObject::connect(accion, &QAction::triggered, &vista, [this, &vista, &documento, nombre, extension, guardar] {
                const QString archivo = QFileDialog::getSaveFileName(
                    &vista, QStringLiteral("Guardar ") + nombre, documento.titulo + QLatin1Char('.') + extension,
                    QStringLiteral("%1 (*.%2)").arg(nombre, extension));
                if (!archivo.isEmpty() && !guardar(documento, archivo))
                    m_prompter.error(QStringLiteral("No se pudo guardar el archivo %1.").arg(archivo));
            });
        }
    }
    // The preview comes up over the wait cursor, which belongs to the preparation only.
    QApplication::restoreOverrideCursor();
    vista.setWindowState(vista.windowState() | Qt::WindowMaximized);
    vista.exec();
    QApplication::setOverrideCursor(Qt::WaitCursor);
}

void SalidaQt::imprimir(const Documento& documento, int copias)
{
    if (QPrinterInfo::defaultPrinter().isNull())
        throw ErrorInforme(QStringLiteral("No hay una impresora predeterminada para imprimir %1.").arg(documento.archivo));
    QPrinter printer(QPrinterInfo::defaultPrinter(), QPrinter::HighResolution);
    printer.setCopyCount(copias);
    pintarDocumento(documento, printer);
}

}  // namespace abarrix::reports
