#pragma once

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <functional>

namespace abarrix::test {

// Runs `accion` from inside the modal run of the first screen of type T to become active
// (the caller is blocked in that run meanwhile). The action must close the screen.
template <class T>
void cuandoActiva(std::function<void(T*)> accion)
{
    auto* sondeo = new QTimer(qApp);
    QObject::connect(sondeo, &QTimer::timeout, sondeo, [sondeo, accion] {
        auto* pantalla = qobject_cast<T*>(QApplication::activeModalWidget());
        if (!pantalla || !pantalla->isActiveWindow())
            return;
        sondeo->deleteLater();
        sondeo->stop();
        accion(pantalla);
    });
    sondeo->start(10);
}

}  // namespace abarrix::test
