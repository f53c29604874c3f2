#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace abarrix {

struct AppContext;

// An operation type of the till that takes goods out (or back) without a normal sale.
struct TipoMerma {
    int item;            // the till's ComboTipo item: 1 "Merma" .. 4 "Dueño"
    QString texto;       // the till's item text
    QString caption;     // window caption of the shrinkage screen
    QString titulo;      // its title label
    QStringList causas;  // offered in this order; the first is preselected
    int codigo;          // operation type registered (TOTOPERC)
    int privilegio;      // level the operation needs
};

const QList<TipoMerma>& TiposMerma();
// The type of the till's ComboTipo item, or none when the item is not one of these.
const TipoMerma* TipoMermaDelItem(int item);

// What the shrinkage screen hands back on OK: the cause (registered as CAUSAAUX) and the
// responsible person (registered as IDAUX).
struct CausaMerma {
    QString causa;
    QString responsable;
};

// A shrinkage, return, donation or owner's withdrawal at the till: the privilege, the cause and
// the registration of the sale's lines under the type's operation code.
class Merma {
public:
    // Shows the shrinkage screen for the type; no value when it was cancelled.
    using PedirCausa = std::function<std::optional<CausaMerma>(const TipoMerma&)>;
    // Registers the sale's lines as operation `tipoVenta` (REGISTRAVENTA) with the auxiliary
    // identifier and cause. Throws DbError when nothing could be registered.
    using Registrar = std::function<void(int tipoVenta, const QString& idAux, const QString& causaAux)>;

    enum class Resultado {
        SinPrivilegio,  // refused by Verifica_Privilegios
        Cancelada,      // the cause was not confirmed; nothing registered
        Registrada,     // the till then shows "Operación Exitosa."
        Fallo,          // the registration failed and was told; nothing registered
    };

    Merma(AppContext& ctx, std::function<bool(int)> verificaPrivilegios, PedirCausa pedirCausa,
          Registrar registrar);

    Resultado ejecutar(const TipoMerma& tipo);

private:
    AppContext& m_ctx;
    std::function<bool(int)> m_verificaPrivilegios;
    PedirCausa m_pedirCausa;
    Registrar m_registrar;
};

}  // namespace abarrix
