#include "TF_ExpedicaoNovo.h"

TF_ExpedicaoNovo::TF_ExpedicaoNovo(QWidget* parent) : QDialog(parent, Qt::Window)
{
    // The name is the key other screens and the printer-port file use.
    setObjectName(QStringLiteral("F_ExpedicaoNovo"));
    setWindowTitle(QStringLiteral("Expedição"));
    resize(1024, 700);
}
