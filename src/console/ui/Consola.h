#pragma once

#include "console/Configuracion.h"
#include "console/Seguridad.h"
#include "data/Database.h"

#include <QDialog>
#include <functional>

class QWidget;

namespace abarrix {
class Database;
class Prompter;
}

namespace abarrix::consola {

// The folder work with the connection parameters Config.Ini holds now.
Seguridad SeguridadActual(const platform::DataRoot& root, Prompter& prompter);

// Runs a folder operation with the busy cursor and shows its outcome.
void Ejecutar(Prompter& prompter, const std::function<Resultado()>& operacion);

// Connects a configuration screen's own connection with the saved parameters; when they do not
// work, says so and shows the connection screen first. False (the error shown) when the
// database still cannot be opened: the screen is then not used.
bool Conectar(Database& db, const platform::DataRoot& root, Prompter& prompter, QWidget* parent);

// Shows the connection screen in the console's variant: what it confirms is only saved.
void MostrarConexion(const platform::DataRoot& root, Prompter& prompter, QWidget* parent);

// A configuration screen: created for one use with a connection of its own, which closes with it.
class PantallaConfiguracion : public QDialog {
public:
    PantallaConfiguracion(const platform::DataRoot& root, Prompter& prompter, QWidget* parent);
    // False when the database could not be opened: the screen is then not shown.
    bool conectada() const { return m_conectada; }

protected:
    // Runs database work and shows its message; a database failure is shown too (and counts as
    // not done).
    Aviso aplicar(const std::function<Aviso()>& trabajo);
    // Runs database work that only reads; a failure is shown and gives false.
    bool leer(const std::function<void()>& trabajo);

    Database m_db{QStringLiteral("consola")};
    Prompter& m_prompter;

private:
    bool m_conectada;
};

}  // namespace abarrix::consola
