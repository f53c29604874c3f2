/*
 * Dialog for the electronic receipt settings, working through a BoletaElectronica member that
 * holds the issuer data, the CAF and the certificate. mostrar copies an EmisorDte onto the fields
 * and leer builds one back from them. Loading a CAF and saving both pass the current screen
 * values. After a successful load the status label is refreshed from m_boleta.estado(). The file
 * chooser lives in m_elegir and can be replaced through setElegirArchivo.
 */
#include "dte/ui/TBoletaElectronica.h"
#include "ui_TBoletaElectronica.h"

#include "dte/ui/TColaDte.h"

#include "data/Database.h"
#include "foundation/AppContext.h"
#include "foundation/Prompter.h"
#include "foundation/ui/Keyboard.h"
#include "foundation/ui/Pantalla.h"

#include <QFileDialog>
#include <QIntValidator>

namespace abarrix {

TBoletaElectronica::TBoletaElectronica(AppContext& ctx, QWidget* parent)
    : QDialog(parent), m_ctx(ctx), ui(std::make_unique<Ui::TBoletaElectronica>()), m_boleta(ctx)
{
    ui->setupUi(this);
    AplicarFuentes(this, ctx);
    // The resolution number accepts only 0 to 999999.
    ui->NumeroResolucion->setValidator(new QIntValidator(0, 999999, this));
    m_elegir = [this](const QString& titulo, const QString& filtro) {
        return QFileDialog::getOpenFileName(this, titulo, QString(), filtro);
    };
    // If reading fails, the error is shown and the fields keep their form defaults; the status is
    // still filled in.
    try {
        mostrar(m_boleta.actual());
    } catch (const DbError& e) {
        ctx.prompter.error(e.message());
    }
    actualizarEstado();

    auto* teclado = new EnterNavigator(this);
    for (QWidget* w : std::initializer_list<QWidget*>{ui->Activa, ui->Rut, ui->RazonSocial, ui->Giro, ui->Direccion,
                                                      ui->Comuna, ui->NumeroResolucion, ui->FechaResolucion,
                                                      ui->RutEnvia, ui->ClaveCertificado})
        teclado->add(w);
    // Salir is also the button Escape triggers.
    teclado->add(ui->CargarCaf).add(ui->CargarCertificado).add(ui->Grabar).add(ui->ColaEnvio).add(ui->Salir).setCancelButton(ui->Salir);
    connect(ui->CargarCaf, &QPushButton::clicked, this, &TBoletaElectronica::cargarCaf);
    connect(ui->CargarCertificado, &QPushButton::clicked, this, &TBoletaElectronica::cargarCertificado);
    connect(ui->Grabar, &QPushButton::clicked, this, &TBoletaElectronica::grabar);
    connect(ui->ColaEnvio, &QPushButton::clicked, this, &TBoletaElectronica::abrirCola);
    connect(ui->Salir, &QPushButton::clicked, this, &QDialog::reject);
}

TBoletaElectronica::~TBoletaElectronica() = default;

void TBoletaElectronica::mostrar(const dte::EmisorDte& e)
{
    ui->Activa->setChecked(e.activa);
    ui->Rut->setText(e.rut);
    ui->RazonSocial->setText(e.razonSocial);
    ui->Giro->setText(e.giro);
    ui->Direccion->setText(e.direccion);
    ui->Comuna->setText(e.comuna);
    ui->NumeroResolucion->setText(QString::number(e.numeroResolucion));
    // An invalid stored date shows today, so saving without changing the field stores today's
    // date.
    ui->FechaResolucion->setDate(e.fechaResolucion.isValid() ? e.fechaResolucion : QDate::currentDate());
    ui->RutEnvia->setText(e.rutEnvia);
}

dte::EmisorDte TBoletaElectronica::leer() const
{
    dte::EmisorDte e;
    e.activa = ui->Activa->isChecked();
    e.rut = ui->Rut->text().trimmed();
    e.razonSocial = ui->RazonSocial->text().trimmed();
    e.giro = ui->Giro->text().trimmed();
    e.direccion = ui->Direccion->text().trimmed();
    e.comuna = ui->Comuna->text().trimmed();
    // An empty field converts to 0.
    e.numeroResolucion = ui->NumeroResolucion->text().toInt();
    e.fechaResolucion = ui->FechaResolucion->date();
    e.rutEnvia = ui->RutEnvia->text().trimmed();
    return e;
}

void TBoletaElectronica::cargarCaf()
{
    const QString ruta = m_elegir(QStringLiteral("Archivo de folios (CAF)"), QStringLiteral("CAF (*.xml *.XML)"));
    // The CAF is checked against the issuer as currently typed, even if not yet saved; the status
    // refreshes only when the load succeeds.
    if (!ruta.isEmpty() && m_boleta.cargarCaf(ruta, leer()))
        actualizarEstado();
}

void TBoletaElectronica::cargarCertificado()
{
    const QString ruta =
        m_elegir(QStringLiteral("Certificado digital"), QStringLiteral("Certificado (*.p12 *.pfx *.P12 *.PFX)"));
    if (ruta.isEmpty())
        return;
    // The password goes to the loader as UTF-8 bytes.
    const bool cargado = m_boleta.cargarCertificado(ruta, ui->ClaveCertificado->text().toUtf8());
    // The password is not kept on the screen once used.
    ui->ClaveCertificado->clear();
    if (cargado)
        actualizarEstado();
}

void TBoletaElectronica::grabar()
{
    // The dialog closes only when saving succeeds; otherwise the typed values stay for correction.
    if (m_boleta.guardar(leer()))
        accept();
}

void TBoletaElectronica::actualizarEstado()
{
    ui->Estado->setText(m_boleta.estado());
}

// Over this screen, which stays open behind it.
void TBoletaElectronica::abrirCola()
{
    // A null output makes the queue use its own preview and printer. WA_DeleteOnClose frees the
    // queue when it closes, and open() returns at once.
    auto* cola = new dte::TColaDte(m_ctx, nullptr, this);
    cola->setAttribute(Qt::WA_DeleteOnClose);
    cola->open();
}

}  // namespace abarrix
