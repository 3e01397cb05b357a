#pragma once

#include "BlockingHttp.h"

#include <QString>

// How the integration API's replies are judged, apart from sending and
// logging, so that any reply can be put through it on its own.

// The error object the integration API's callers receive in place of a reply:
// {"errorCode":"404","status":"Erro","message":<text>}, compact. The code is
// always "404", whatever went wrong; callers only show the message.
QString integrationErrorJson(const QString& message);

// The status the log classifies an attempt by when the connection was refused.
constexpr int kStatusConexaoRecusada = 10061;
// The status the log classifies an attempt by when it failed without an HTTP
// status of its own (the reply was refused by its content, the connection
// broke off, timed out...).
constexpr int kStatusFalhaSemResposta = 404;

// What the log writes for an attempt with a given status.
struct IntegrationOutcome {
    QString situacao;       // integracao_log.situacao
    QString ultimaMensagem; // integracao_recurso.ultima_mensagem
    bool pendente = true;   // integracao_log.resolve_integracao = 1
};
IntegrationOutcome integrationOutcome(int status);

// The judgement of one attempt.
struct IntegrationReply {
    // The peer took the document: a 2xx reply and, when the status pair is
    // judged, "status" = "OK". Never true for any other HTTP status.
    bool accepted = false;
    // The text the caller receives: "OK" when judged and accepted, the reply
    // text, the reply body of an error status, or an error object. Never
    // exactly "OK" unless accepted.
    QString result;
    // The error message for the user when the attempt is not accepted
    // (empty when accepted).
    QString error;
    // Whether the traditional call raises `error` (true for every failure
    // except an error status whose reply was not asked to be judged: that
    // caller reads the result and the status itself).
    bool raises = false;
    // What the log row records: the status it is classified by, the reply
    // text and the message (empty: the reply text is the message).
    int logStatus = 0;
    QString logReply;
    QString logMessage;
};

// Judges the reply to one attempt. `judgeStatus` is the "N" of the callers:
// the reply's top-level "status" must be "OK" for the document to count as
// accepted; otherwise any 2xx reply with the "status" and "message" fields is
// accepted and handed back whole. Replies may name the message "mensagem".
IntegrationReply judgeIntegrationReply(const HttpResponse& response, bool judgeStatus);

// The message of the error raised when a 2xx reply lacks the expected fields.
QString integrationUnexpectedJsonMessage();
