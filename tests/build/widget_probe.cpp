// A logic file that should have been a screen: it must not compile.
#include <QtWidgets/QWidget>

int probeWidth(const QWidget& w)
{
    return w.width();
}
