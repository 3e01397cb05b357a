#pragma once

#include "Interaction.h"

#include <QPointer>

class TF_Erro;

// The production side of the seam: Qt message boxes, the module's forms shown
// with exec(), the system clock and the real workstation.
class QtDialogs : public seam::Dialogs {
public:
    seam::Button message(const seam::Message& m) override;
    int showModal(QDialog& form) override;
    void showErrorDetails(const QString& shown, const QString& technical) override;

    // The module-wide error presenter dialog that showErrorDetails uses.
    void setErrorDialog(TF_Erro* dialog) { m_errorDialog = dialog; }

private:
    QPointer<TF_Erro> m_errorDialog;
};

class SystemClock : public seam::Clock {
public:
    QDateTime now() const override;
};

class SystemWorkstation : public seam::Workstation {
public:
    QString environmentVariable(const QString& name) const override;
    QString computerName() const override;
    QString tempFolder() const override;
};

struct QtInteraction {
    QtDialogs dialogs;
    SystemClock clock;
    SystemWorkstation workstation;
    seam::Interaction seam{dialogs, clock, workstation};
};
