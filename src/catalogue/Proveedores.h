#pragma once

#include <QString>
#include <optional>

namespace abarrix {

class Database;
struct AppContext;

// A supplier (MAESPROV) as the maintenance screen edits it.
struct Proveedor {
    QString rut;  // number without leading zeros and its check character
    QString razon;
    QString nombre;
    QString rubro;
    QString giro;
    QString direccion;
    QString fono;
    QString fax;
    QString contacto;
};

// Supplier maintenance: RUT entry, the checks, save and delete. Messages go through the
// context's prompter.
class MantProveedores {
public:
    enum class Campo { Ninguno, Razon, Nombre, Rubro, Giro, Direccion, Fono, Fax, Contacto };

    explicit MantProveedores(AppContext& ctx);

    // The stored RUT for the text of the RUT entry box (8 digits then the check character,
    // separators already taken out): the number without leading zeros followed by the check
    // character upper-cased. Refusals are told; no value then. "Rut Aceptado." on success.
    std::optional<QString> aceptarRut(const QString& textoCaja);

    // Checks before saving, in the screen's order; tells the first refusal and returns its box.
    Campo verificar(const Proveedor& p);
    // Checks and stores in one transaction; tells "Grabación Exitosa" or why nothing was
    // stored ("No hubo Grabación").
    bool grabar(const Proveedor& p, bool nuevo);

    std::optional<Proveedor> cargar(const QString& rut);
    bool hayProveedores();
    // The business name of a supplier; none when the RUT is not a supplier's. Throws DbError.
    std::optional<QString> razonSocial(const QString& rut);
    // Asks and deletes. A supplier named by registered purchases is kept, so those documents
    // still show whom they came from.
    bool eliminar(const QString& rut);

    // The supplier of quick purchases, created (and committed) when it is missing. Throws DbError.
    void asegurarCompraRapida();

private:
    AppContext& m_ctx;
    Database& m_db;
};

}  // namespace abarrix
