-- Accounting inconsistencies of a failed posting.
--
-- The suite's accounting triggers check a posting as it goes. Each problem
-- they find (a missing account, an unbalanced entry...) is recorded with
-- registra_inconsistencia in the session's pending list, and the posting then
-- fails with an error whose text carries "CTB_ONLINE". The program that
-- receives that error rolls the posting back, calls grava_inconsistencia
-- (pending list -> zarlo_fis.inconsistencia_contabilizacao, the table its
-- inconsistency list reads), shows the list, and clears both with
-- zera_inconsistencia and a DELETE of that table.
--
-- Surviving the rollback. PostgreSQL has no autonomous transactions: a pending
-- row written inside the posting's own transaction is rolled back with it and
-- never reaches the list. The collector therefore records each inconsistency
-- in a transaction of its own, either
--   * on a second connection (dblink, or the program's own second connection
--     as the integration log uses), passing the posting session's key, which
--     it reads with zarlo.sessao_id() in that session, as p_sessao; or
--   * in the posting session itself, committed before the failing posting
--     starts (checks run first, posting afterwards).
-- The session's key is a session setting, and a setting first made inside a
-- transaction that is rolled back reverts: the key must have been drawn before
-- the posting began. The shipping module draws it when it takes the host's
-- session parameters, long before it posts anything.


-- Pending inconsistencies, private to the database session they belong to
-- (two workstations posting at the same time never see each other's).
CREATE TABLE zarlo_fis.inconsistencia_contabil_pendente (
    sessao                           text NOT NULL DEFAULT zarlo.sessao_id(),
    codigo_empresa                   integer,
    data                             timestamp,
    chave                            varchar(100),
    especie                          varchar(20),
    documento                        varchar(60),
    descricao_erro                   varchar(4000)
);
CREATE INDEX ix_inconsistencia_contabil_pendente ON zarlo_fis.inconsistencia_contabil_pendente (sessao);


-- Adds one inconsistency to a session's pending list (by default the calling
-- session's). Texts longer than the columns are cut rather than refused: the
-- collector runs while a posting is failing, and losing the whole report over
-- a long description would hide the very problem it describes.
CREATE FUNCTION zarlo_fis.pkg_inconsistencia_contabil__registra_inconsistencia(
    p_codigo_empresa integer,
    p_data           timestamp,
    p_chave          text,
    p_especie        text,
    p_documento      text,
    p_descricao_erro text,
    p_sessao         text DEFAULT zarlo.sessao_id())
RETURNS void
LANGUAGE plpgsql AS $$
BEGIN
    IF p_sessao IS NULL OR btrim(p_sessao) = '' THEN
        RAISE EXCEPTION 'Sessão não informada para a inconsistência contábil.';
    END IF;
    INSERT INTO zarlo_fis.inconsistencia_contabil_pendente
           (sessao, codigo_empresa, data, chave, especie, documento, descricao_erro)
    VALUES (p_sessao, p_codigo_empresa, p_data, left(p_chave, 100), left(p_especie, 20),
            left(p_documento, 60), left(p_descricao_erro, 4000));
END
$$;


-- Copies the session's pending inconsistencies into the table the
-- inconsistency list reads. The pending list stays as it is until
-- zera_inconsistencia.
CREATE FUNCTION zarlo_fis.pkg_inconsistencia_contabil__grava_inconsistencia() RETURNS void
LANGUAGE sql AS $$
    INSERT INTO zarlo_fis.inconsistencia_contabilizacao
           (codigo_empresa, data, chave, especie, documento, descricao_erro)
    SELECT p.codigo_empresa, p.data, p.chave, p.especie, p.documento, p.descricao_erro
      FROM zarlo_fis.inconsistencia_contabil_pendente p
     WHERE p.sessao = zarlo.sessao_id()
$$;


-- Clears the session's pending list.
CREATE FUNCTION zarlo_fis.pkg_inconsistencia_contabil__zera_inconsistencia() RETURNS void
LANGUAGE sql AS $$
    DELETE FROM zarlo_fis.inconsistencia_contabil_pendente
     WHERE sessao = zarlo.sessao_id()
$$;
