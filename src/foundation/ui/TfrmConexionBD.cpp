/*
 * Backs the connection dialog with a ConexionBD built from the ini path. The constructor shows the
 * stored server, path and user; Probar tests what is on screen; Aceptar hands the screen values
 * and the Database to confirm, and closes only when that returns true. screenValues() is the
 * single place that reads the four boxes, so the test and the confirmation see the same fields.
 */
#include "foundation/ui/TfrmConexionBD.h"

#include "foundation/ui/Keyboard.h"
#include "ui_TfrmConexionBD.h"

namespace abarrix {

TfrmConexionBD::TfrmConexionBD(const QString& iniPath, Database& abarrixDB, Prompter& prompter,
                               QWidget* parent)
    : QDialog(parent), ui(std::make_unique<Ui::TfrmConexionBD>()), m_conexion(iniPath, prompter),
      m_abarrixDB(abarrixDB)
{
    ui->setupUi(this);
    connect(ui->btnProbar, &QPushButton::clicked, this, &TfrmConexionBD::probar);
    connect(ui->btnAceptar, &QPushButton::clicked, this, &TfrmConexionBD::aceptar);
    connect(ui->btnCancelar, &QPushButton::clicked, this, &QDialog::reject);

    auto* keys = new EnterNavigator(this);
    keys->add(ui->EditServidor).add(ui->EditCamino).add(ui->EditUsuario).add(ui->EditClave);
    keys->add(ui->btnProbar).add(ui->btnAceptar).add(ui->btnCancelar);
    keys->setCancelButton(ui->btnCancelar);

    // The password box is not filled from the stored parameters; it has to be typed or filled by
    // prefillForStartUp.
    const ConnectionParams stored = m_conexion.readParams();
    ui->EditServidor->setText(stored.servidor);
    ui->EditCamino->setText(stored.camino);
    ui->EditUsuario->setText(stored.usuario);
}

TfrmConexionBD::~TfrmConexionBD() = default;

bool TfrmConexionBD::testStoredConnection()
{
    return m_conexion.testStoredConnection(m_abarrixDB);
}

void TfrmConexionBD::prefillForStartUp(const QString& computerName, const QString& builtInPassword)
{
    // Only the server and password change; the path and user keep the stored values read by the
    // constructor.
    ui->EditServidor->setText(computerName);
    ui->EditClave->setText(builtInPassword);
}

ConnectionParams TfrmConexionBD::screenValues() const
{
    return ConnectionParams{ui->EditServidor->text(), ui->EditCamino->text(),
                            ui->EditUsuario->text(), ui->EditClave->text()};
}

void TfrmConexionBD::modoConsola()
{
    ui->lblAyudaServidor->setText(QStringLiteral("Nombre del Servidor ó IP"));
    ui->lblInstruccion->hide();
    ui->btnProbar->setText(QStringLiteral("&Probar Conexión"));
    ui->btnAceptar->setText(QStringLiteral("&Confirmar"));
}

void TfrmConexionBD::probar()
{
    m_conexion.testScreenValues(screenValues());
}

void TfrmConexionBD::aceptar()
{
    // When confirm returns false the dialog stays open with the values as typed.
    if (m_conexion.confirm(screenValues(), m_abarrixDB))
        accept();
}

}  // namespace abarrix
