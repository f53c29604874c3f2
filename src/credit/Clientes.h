#pragma once

#include <QString>
#include <optional>

namespace abarrix {

class Database;
struct AppContext;

// One customer as the maintenance screen edits it (MAESDEUR). Limits and payment days are
// kept as typed, so the checks can tell an empty box from a zero.
struct Cliente {
    QString rut;
    QString nombre;
    QString direccion;
    QString fono;
    QString codInterno;
    QString codBarra;
    int tipoCredito = -1;    // 0 Boleta, 1 Libreta, 2 Bol./Lib., 3 Ninguno; -1 not chosen
    int estadoCredito = -1;  // 0 Hab.Boleta, 1 Hab.Libreta, 2 Hab.Ambos, 3 Cerrado; -1 not chosen
    QString deuMaxBoleta;
    QString deuMaxLibreta;
    QString fechaPago1;
    QString fechaPago2;
};

// A customer's debt totals (TOTDEUDA).
struct DeudaCliente {
    double boleta = 0;
    double libreta = 0;
};

// Customer maintenance: RUT entry, the checks of every box, save and delete. Messages go
// through the context's prompter.
class MantClientes {
public:
    enum class Campo {
        Ninguno, Nombre, Direccion, Fono, CodInterno, CodBarra, TipoCredito, EstadoCredito,
        DeuMaxBoleta, DeuMaxLibreta, FechaPago1, FechaPago2
    };

    explicit MantClientes(AppContext& ctx);

    // The stored RUT for the text of the RUT entry box (8 digits then the check character):
    // the number without leading zeros followed by the check character as typed. Refusals
    // are told; no value then.
    std::optional<QString> aceptarRut(const QString& textoCaja);

    // The refusal for a kind and state pair; empty when the pair is allowed.
    static QString mensajePar(int tipo, int estado);
    // Whether a code is another customer's internal code, bar code or RUT.
    bool codigoAjeno(const QString& codigo, const QString& rutPropio);
    // A limit box holds a number above zero.
    static bool limiteValido(const QString& texto);
    // Which limits a kind of credit needs.
    static bool usaBoleta(int tipo) { return tipo == 0 || tipo == 2; }
    static bool usaLibreta(int tipo) { return tipo == 1 || tipo == 2; }

    // Checks before saving, in the screen's order; tells the first refusal and returns its box.
    Campo verificar(const Cliente& c);
    // Checks and saves in one transaction (new customers get their debt totals row). True on
    // success; a refusal or a database failure is told and nothing is written.
    bool grabar(const Cliente& c, bool nuevo);

    std::optional<Cliente> cargar(const QString& rut);
    bool hayClientes();
    // Deletes a customer without debts after asking; a customer who owes is kept and told.
    bool eliminar(const QString& rut);

    // The enciphered form of a RUT, as customer copies in TRXDEUDO are keyed.
    static QString rutCifrado(const QString& rut);

private:
    std::optional<DeudaCliente> deuda(const QString& rut);
    void tell(const QString& text);

    AppContext& m_ctx;
    Database& m_db;
};

}  // namespace abarrix
