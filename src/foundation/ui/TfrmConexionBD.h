#pragma once

#include "data/ConexionBD.h"

#include <QDialog>
#include <memory>

namespace Ui {
class TfrmConexionBD;
}

namespace abarrix {

class Database;
class EnterNavigator;
class Prompter;

// The screen on which the user tests and saves the database connection parameters.
class TfrmConexionBD : public QDialog {
    Q_OBJECT
public:
    // Fills server, path and user from `iniPath`; the password box starts empty.
    TfrmConexionBD(const QString& iniPath, Database& abarrixDB, Prompter& prompter,
                   QWidget* parent = nullptr);
    ~TfrmConexionBD() override;

    // The start-up test of the stored parameters; on success `abarrixDB` uses them.
    bool testStoredConnection();
    // After a failed start-up test: this PC as server and the installation's default password.
    void prefillForStartUp(const QString& computerName, const QString& builtInPassword);

    ConnectionParams screenValues() const;

    // The security console's variant: its own labels, no instruction line, and buttons without
    // step numbers. The console gives it a connection of its own, so saving is its only effect.
    void modoConsola();

private:
    void probar();
    void aceptar();

    std::unique_ptr<Ui::TfrmConexionBD> ui;
    ConexionBD m_conexion;
    Database& m_abarrixDB;
};

}  // namespace abarrix
