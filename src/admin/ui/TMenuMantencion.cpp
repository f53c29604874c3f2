/*
 * Builds the maintenance menu from its designer form and opens the product screen from it. The
 * privilege check at level 1 comes first. The screen is then made once and kept, prepared for an
 * opening from the menu, and run modally while the menu is hidden. Help requests from the menu and
 * from the product screen both go through m_ayuda, which may still be unset.
 */
#include "admin/ui/TMenuMantencion.h"
#include "ui_TMenuMantencion.h"

#include "catalogue/ui/TMantProductos.h"
#include "foundation/ui/Keyboard.h"

namespace abarrix {

TMenuMantencion::TMenuMantencion(AppContext& ctx, std::function<bool(int)> verificaPrivilegios, QWidget* parent)
    : QDialog(parent),
      ui(std::make_unique<Ui::TMenuMantencion>()),
      m_ctx(ctx),
      m_verificaPrivilegios(std::move(verificaPrivilegios))
{
    ui->setupUi(this);
    connect(ui->Productos, &QPushButton::clicked, this, &TMenuMantencion::abrirProductos);
    connect(ui->Terminar, &QPushButton::clicked, this, &QDialog::reject);
    connect(ui->Ayuda, &QPushButton::clicked, this, [this] {
        // With no help handler set, the Ayuda button does nothing.
        if (m_ayuda)
            m_ayuda(4);
    });
    (new EnterNavigator(this))->setCancelButton(ui->Terminar);
    ui->Productos->setFocus();
}

TMenuMantencion::~TMenuMantencion() = default;

TMantProductos& TMenuMantencion::mantProductos()
{
    if (!m_productos) {
        m_productos = std::make_unique<TMantProductos>(m_ctx, this);
        // The lambda reads m_ayuda each time it is called, so a setAyuda made after the screen
        // exists still reaches it.
        m_productos->setAyuda([this](int topic) {
            if (m_ayuda)
                m_ayuda(topic);
        });
    }
    return *m_productos;
}

void TMenuMantencion::abrirProductos()
{
    // A failed check leaves the menu as it is, and the screen is not created.
    if (!m_verificaPrivilegios(1))
        return;
    TMantProductos& screen = mantProductos();
    screen.preparar(MantProductos::Apertura::Menu);
    abrirOculto(screen);
}

void TMenuMantencion::abrirOculto(QDialog& screen)
{
    // Only one window shows at a time; exec blocks until the screen closes, then the menu comes
    // back.
    hide();
    screen.exec();
    show();
}

void TMenuMantencion::done(int result)
{
    ui->Productos->setFocus();
    QDialog::done(result);
}

}  // namespace abarrix
