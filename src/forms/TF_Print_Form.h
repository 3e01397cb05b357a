#pragma once

#include "TF_Global_Form.h"

// The base of the report screens: "&Visualiza" shows the report on the
// screen, "&Imprime" sends it straight to the printer, "&Sair" closes. Both
// print buttons are always enabled; a click on either while a run is still
// under way is ignored. Enter moves from control to control but keeps its
// meaning in a multi-line text (the lists typed one code per line).
class TF_Print_Form : public TF_Global_Form5 {
    Q_OBJECT
public:
    enum class Destino { Video, Impressora };

    explicit TF_Print_Form(Session& session, QWidget* parent = nullptr);

    QPushButton* B_Visualiza = nullptr;
    QPushButton* B_Imprime = nullptr;

    // Runs the report for `destino`, unless a run is under way.
    void visualiza(Destino destino);
    bool isRunning() const { return m_running; }

protected:
    // The report's run, for either button.
    virtual void B_VisualizaClick(Destino destino) = 0;

private:
    bool m_running = false;
};
