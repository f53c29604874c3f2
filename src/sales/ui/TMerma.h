#pragma once

#include "foundation/ui/Pantalla.h"
#include "sales/Merma.h"

#include <memory>
#include <optional>

namespace Ui {
class TMerma;
}

namespace abarrix {

struct AppContext;

// The shrinkage screen "Operación de Merma": the cause of a shrinkage, cash return, donation or
// owner's withdrawal, and who is responsible for it. Created once and kept.
//
// The till builds one Merma over it:
//   Merma merma(ctx, verificaPrivilegios, [&](const TipoMerma& t) { return tMerma.pedir(t); },
//               [&](int tipo, const QString& idAux, const QString& causa) { /* REGISTRAVENTA */ });
//   if (const TipoMerma* t = TipoMermaDelItem(ComboTipo->currentIndex())) merma.ejecutar(*t);
class TMerma : public Pantalla {
    Q_OBJECT
public:
    explicit TMerma(AppContext& ctx, QWidget* parent = nullptr);
    ~TMerma() override;

    // Shows the screen for the type with UsuarioAutoriza as the responsible person. The chosen
    // cause and that person on OK; none when cancelled.
    std::optional<CausaMerma> pedir(const TipoMerma& tipo);

protected:
    void done(int resultado) override;

private:
    AppContext& m_ctx;
    std::unique_ptr<Ui::TMerma> ui;
    std::optional<CausaMerma> m_causa;
};

}  // namespace abarrix
