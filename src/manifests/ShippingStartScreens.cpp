// The dialogs the start of shipping opens, on the screens' side.
#include "ShippingStart.h"

#include "TF_ExpedicaoLogin.h"
#include "TF_ExpedicaoNovoConsultaClienteSefaz.h"
#include "TF_ExpedicaoPlaca.h"

#include <QLineEdit>

namespace {

// The taxpayer check through its screen, which lives as long as the check.
class ConsultaClienteSefazScreen : public ConsultaClienteSefaz {
public:
    // The form is a member, so it is built with the session when the check is built and destroyed
    // with it. Every override forwards to this one form, so what gerenciaConsultaClienteSefaz
    // leaves in it is what bloqueado, sMsg and qtdeNaoConsultado later read.
    explicit ConsultaClienteSefazScreen(Session& session) : m_form(session) {}
    void gerenciaConsultaClienteSefaz(qint64 sequencialRomaneio) override
    {
        m_form.gerenciaConsultaClienteSefaz(sequencialRomaneio);
    }
    bool bloqueado() const override { return m_form.bloqueado(); }
    QString sMsg() const override { return m_form.sMsg(); }
    int qtdeNaoConsultado() const override { return m_form.qtdeNaoConsultado(); }
    bool validarPedidosSemConsulta() override { return m_form.validarPedidosSemConsulta(); }

private:
    TF_ExpedicaoNovoConsultaClienteSefaz m_form;
};

} // namespace

// Each hook builds its dialog fresh on the session it is given and reads the outcome once
// showModal returns. Only the check object made by consultaClienteSefaz outlives its call, owned
// by whoever holds the unique_ptr.
ShippingStartScreens standardShippingStartScreens()
{
    ShippingStartScreens s;
    s.senha = [](Session& session) {
        TF_ExpedicaoLogin dialog(session);
        dialog.showModal();
        return dialog.Conectou;
    };
    s.placa = [](Session& session, qint64 sequencialRomaneio, const QString& placaAtual) {
        TF_ExpedicaoPlaca dialog(session);
        dialog.sequencial_romaneio = sequencialRomaneio;
        // An empty current plate leaves the edit as the dialog built it, so only an existing plate
        // is preset.
        if (!placaAtual.isEmpty())
            dialog.MaskEdit1->setText(placaAtual);
        dialog.showModal();
        // Only the three outcome fields are copied out, before the dialog goes out of scope.
        ShippingStartScreens::Placa r;
        r.pesagem_ok = dialog.pesagem_ok;
        r.cancelou = dialog.cancelou;
        r.id_pesagem = dialog.id_pesagem;
        return r;
    };
    s.consultaClienteSefaz = [](Session& session) -> std::unique_ptr<ConsultaClienteSefaz> {
        return std::make_unique<ConsultaClienteSefazScreen>(session);
    };
    return s;
}
