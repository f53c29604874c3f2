/*
 * Runs the backup with no one at the screen. The text Prompter is handed to ConexionBD while it
 * reads the connection parameters from the config file, Seguridad::respaldar makes the copy, and
 * its message goes to the same stream.
 */
#include "console/RespaldoProgramado.h"

#include "console/Seguridad.h"
#include "data/ConexionBD.h"
#include "foundation/Prompter.h"

namespace abarrix::consola {

namespace {

// Nobody to answer: messages are written out, questions answered No.
class PrompterTexto : public Prompter {
public:
    explicit PrompterTexto(QTextStream& salida) : m_salida(salida) {}
    void message(Icon, const QString& text, const QString&) override { m_salida << text << Qt::endl; }
    bool question(const QString&, const QString&, Icon) override { return false; }
    bool warningQuestion(const QString&) override { return false; }

private:
    QTextStream& m_salida;
};

}  // namespace

int RespaldoProgramado(const platform::DataRoot& root, const QDateTime& now, QTextStream& salida)
{
    PrompterTexto prompter(salida);
    const Resultado resultado = Seguridad(root, ConexionBD(root.configIni(), prompter).readParams()).respaldar(now);
    salida << resultado.mensaje << Qt::endl;
    // The exit code follows Resultado::ok alone.
    return resultado.ok ? 0 : 1;
}

}  // namespace abarrix::consola
