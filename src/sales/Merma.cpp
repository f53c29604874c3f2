/*
 * Keeps the till's four goods-out operation types in one static table and runs one of them in
 * three steps: privilege check, cause prompt, registration. All three steps are callbacks handed
 * to the constructor, so Merma itself only decides the order and the outcome. ejecutar stops at
 * the first step that refuses, so a missing privilege or a cancelled cause registers nothing. A
 * DbError thrown by the registrar is shown in the prompter's error box and reported as Fallo
 * instead of propagating.
 */
#include "sales/Merma.h"

#include "data/Database.h"
#include "foundation/AppContext.h"
#include "foundation/Prompter.h"

namespace abarrix {

const QList<TipoMerma>& TiposMerma()
{
    // Built once on first call. Each entry is item, combo text, caption, title, causes, operation
    // code and privilege level; for example, Dev.Contado is item 2, registered as code 3, and
    // needs level 0.
    static const QList<TipoMerma> tipos{
        {1, QStringLiteral("Merma"), QStringLiteral("Operación Merma"), QStringLiteral("Merma"),
         {QStringLiteral("Vencimiento"), QStringLiteral("Deterioro Natural"), QStringLiteral("Descuido"),
          QStringLiteral("Hurto"), QStringLiteral("Otra")},
         2, 2},
        {2, QStringLiteral("Dev.Contado"), QStringLiteral("Operación Devolución"), QStringLiteral("Devolución"),
         {QStringLiteral("Vencimiento"), QStringLiteral("Mal Estado"), QStringLiteral("Arrepentimiento"),
          QStringLiteral("Otra")},
         3, 0},
        {3, QStringLiteral("Donación"), QStringLiteral("Operación Donación"), QStringLiteral("Donación"),
         {QStringLiteral("Donación")}, 4, 2},
        {4, QStringLiteral("Dueño"), QStringLiteral("Operación Retiro Dueño"), QStringLiteral("Reservado"),
         {QStringLiteral("Retiro Dueño")}, 5, 2},
    };
    return tipos;
}

const TipoMerma* TipoMermaDelItem(int item)
{
    // Linear search over the table. The pointer returned points into the function-local static, so
    // it stays valid for the rest of the program.
    for (const TipoMerma& tipo : TiposMerma())
        if (tipo.item == item)
            return &tipo;
    // Any item outside 1..4, such as 0 for a plain sale, gives nullptr.
    return nullptr;
}

Merma::Merma(AppContext& ctx, std::function<bool(int)> verificaPrivilegios, PedirCausa pedirCausa,
             Registrar registrar)
    : m_ctx(ctx), m_verificaPrivilegios(std::move(verificaPrivilegios)),
      m_pedirCausa(std::move(pedirCausa)), m_registrar(std::move(registrar))
{
}

Merma::Resultado Merma::ejecutar(const TipoMerma& tipo)
{
    // Level 0 always passes; asking anyway makes the current user the responsible person
    // instead of whoever authorised an earlier operation.
    if (!m_verificaPrivilegios(tipo.privilegio))
        return Resultado::SinPrivilegio;
    // Asked only after the privilege passed, so a refused user never sees the shrinkage screen.
    const std::optional<CausaMerma> causa = m_pedirCausa(tipo);
    if (!causa)
        return Resultado::Cancelada;
    try {
        // The responsible person goes in as the auxiliary identifier and the cause as the
        // auxiliary cause, in that order. Only DbError is turned into Fallo; any other exception
        // leaves this method.
        m_registrar(tipo.codigo, causa->responsable, causa->causa);
    } catch (const DbError& e) {
        m_ctx.prompter.error(QStringLiteral("No se pudo registrar la operación %1; la venta sigue en "
                                            "pantalla.\n%2")
                                 .arg(tipo.texto, e.message()));
        return Resultado::Fallo;
    }
    return Resultado::Registrada;
}

}  // namespace abarrix
