#include "menus/TMenuMantencion.h"
#include "ui_TMenuMantencion.h"

#include "catalogue/ui/TMantProductos.h"
#include "catalogue/ui/TMantProveedores.h"
#include "credit/ui/TMantClientes.h"
#include "foundation/ui/Keyboard.h"
#include "foundation/ui/TAyuda.h"

namespace abarrix {

TMenuMantencion::TMenuMantencion(AppContext& ctx, std::function<bool(int)> verificaPrivilegios, QWidget* parent)
    : Pantalla(parent),
      ui(std::make_unique<Ui::TMenuMantencion>()),
      m_ctx(ctx),
      m_verificaPrivilegios(std::move(verificaPrivilegios))
{
    ui->setupUi(this);
    PantallaCompleta(this);
    PrepararPantalla(this, ctx);
    connect(ui->Productos, &QPushButton::clicked, this, &TMenuMantencion::abrirProductos);
    connect(ui->Clientes, &QPushButton::clicked, this, &TMenuMantencion::abrirClientes);
    if (auto* proveedores = findChild<QPushButton*>(QStringLiteral("Proveedores")))
        connect(proveedores, &QPushButton::clicked, this, [this] {
            if (!m_verificaPrivilegios(1))
                return;
            auto* screen = findChild<TMantProveedores*>();
            abrir(screen ? *screen : *new TMantProveedores(m_ctx, this));
        });
    connect(ui->Terminar, &QPushButton::clicked, this, &QDialog::reject);
    connect(ui->Ayuda, &QPushButton::clicked, this, [this] { MostrarAyuda(*this, m_ctx, 4); });
    (new EnterNavigator(this))->setCancelButton(ui->Terminar);
    ui->Productos->setFocus();
}

TMenuMantencion::~TMenuMantencion() = default;

TMantProductos& TMenuMantencion::mantProductos()
{
    if (!m_productos)
        m_productos = std::make_unique<TMantProductos>(m_ctx, this);
    return *m_productos;
}

void TMenuMantencion::abrirProductos()
{
    if (!m_verificaPrivilegios(1))
        return;
    TMantProductos& screen = mantProductos();
    screen.preparar(MantProductos::Apertura::Menu);
    abrir(screen);
}

void TMenuMantencion::abrirClientes()
{
    if (!m_verificaPrivilegios(1))
        return;
    if (!m_clientes)
        m_clientes = std::make_unique<TMantClientes>(m_ctx, this);
    abrir(*m_clientes);
}

void TMenuMantencion::done(int result)
{
    Pantalla::done(result);
    ui->Productos->setFocus();
}

}  // namespace abarrix
