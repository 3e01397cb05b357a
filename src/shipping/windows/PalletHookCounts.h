#pragma once

#include <QString>

struct Session;

// The counts of hooks and pallets a manifest carries, as the shipping staff
// fill them in during the load. Each count may be written only by an
// employee whose flag allows it (PERMITE_INF_QTDE_GANCHOS_ROMAN,
// PERMITE_INF_QTDE_PALLET_ROMAN of the session's user).
class PalletHookCounts {
public:
    static const QString kSemPermissao;
    static const QString kCaptionAdvertencia;

    PalletHookCounts(Session& session, qint64 sequencialRomaneio);

    // Reads the user's flags and the manifest's counts. When the user may
    // write neither count, says so in a warning and returns false: there is
    // nothing to edit.
    bool prepara();

    bool permiteGanchos() const { return m_permiteGanchos; }
    bool permitePallets() const { return m_permitePallets; }
    qint64 sequencialRomaneio() const { return m_romaneio; }
    // The counts as read (0 when not filled in).
    int quantidadeGancho() const { return m_ganchos; }
    int quantidadePallet() const { return m_pallets; }

    // Writes the counts the user may write (the others are left as they
    // stand in the database, whatever was passed) and commits.
    void grava(int quantidadeGancho, int quantidadePallet);

private:
    Session& m_session;
    qint64 m_romaneio;
    bool m_permiteGanchos = false;
    bool m_permitePallets = false;
    int m_ganchos = 0;
    int m_pallets = 0;
};
