-- Session routines: current company, edit restrictions, session settings,
-- company visibility, digits of a text, readable error texts and the usage
-- date of label layouts.
--
-- Session state lives in custom settings (set_config with is_local = false),
-- so it lasts for the whole connection. Like every setting, a value set inside
-- a transaction that is rolled back returns to what it was before.


-- ---------------------------------------------------------------------------
-- Current company
-- ---------------------------------------------------------------------------

-- The session's current company; 1 until a company is chosen.
CREATE FUNCTION zarlo.pkg_zarlo__get_empresa() RETURNS integer
LANGUAGE sql STABLE PARALLEL SAFE AS $$
    SELECT COALESCE(CASE WHEN v ~ '^\s*-?[0-9]{1,9}\s*$' THEN btrim(v)::integer END, 1)
      FROM (SELECT current_setting('zarlo.empresa', true) AS v) s
$$;

-- Chooses the session's current company. Only companies of the group are
-- accepted, so that every statement filtered by the current company finds it.
CREATE FUNCTION zarlo.pkg_zarlo__set_empresa(p_empresa integer) RETURNS void
LANGUAGE plpgsql AS $$
BEGIN
    IF p_empresa IS NULL THEN
        RAISE EXCEPTION 'Empresa não informada.';
    END IF;
    IF NOT EXISTS (SELECT 1 FROM zarlo_fis.empresa e WHERE e.codigo_empresa = p_empresa) THEN
        RAISE EXCEPTION 'A empresa % não está cadastrada.', p_empresa;
    END IF;
    PERFORM set_config('zarlo.empresa', p_empresa::text, false);
END
$$;


-- ---------------------------------------------------------------------------
-- Edit restrictions of the session (NULL or 0 = allowed, 1 = forbidden).
-- The host sets them when it opens a program read-only; the record forms read
-- them to switch off new, save and delete.
-- ---------------------------------------------------------------------------

CREATE FUNCTION zarlo.pkg_zarlo__restricao(p_nome text) RETURNS integer
LANGUAGE sql STABLE PARALLEL SAFE AS $$
    SELECT CASE WHEN v ~ '^\s*-?[0-9]{1,9}\s*$' THEN btrim(v)::integer END
      FROM (SELECT current_setting('zarlo.' || p_nome, true) AS v) s
$$;

CREATE FUNCTION zarlo.pkg_zarlo__get_no_insert() RETURNS integer
LANGUAGE sql STABLE PARALLEL SAFE AS $$ SELECT zarlo.pkg_zarlo__restricao('no_insert') $$;

CREATE FUNCTION zarlo.pkg_zarlo__get_no_update() RETURNS integer
LANGUAGE sql STABLE PARALLEL SAFE AS $$ SELECT zarlo.pkg_zarlo__restricao('no_update') $$;

CREATE FUNCTION zarlo.pkg_zarlo__get_no_delete() RETURNS integer
LANGUAGE sql STABLE PARALLEL SAFE AS $$ SELECT zarlo.pkg_zarlo__restricao('no_delete') $$;

-- Sets the three restrictions at once; NULL clears one (allowed).
CREATE FUNCTION zarlo.pkg_zarlo__set_restricoes(p_no_insert integer, p_no_update integer, p_no_delete integer)
RETURNS void
LANGUAGE plpgsql AS $$
BEGIN
    IF p_no_insert NOT IN (0, 1) OR p_no_update NOT IN (0, 1) OR p_no_delete NOT IN (0, 1) THEN
        RAISE EXCEPTION 'Restrição de edição inválida: use 0 (permitido) ou 1 (proibido).';
    END IF;
    PERFORM set_config('zarlo.no_insert', COALESCE(p_no_insert::text, ''), false);
    PERFORM set_config('zarlo.no_update', COALESCE(p_no_update::text, ''), false);
    PERFORM set_config('zarlo.no_delete', COALESCE(p_no_delete::text, ''), false);
END
$$;


-- ---------------------------------------------------------------------------
-- Session settings of the plant
-- ---------------------------------------------------------------------------

-- Dates typed as text by the plant are day/month/year ("05/03/2024" is the
-- 5th of March). Output stays ISO, which is what the client drivers parse;
-- the programs bind parameters and read typed values, so nothing else
-- (numbers, time zone, messages) is changed here.
CREATE FUNCTION zarlo.set_nls_parameters() RETURNS void
LANGUAGE plpgsql AS $$
BEGIN
    PERFORM set_config('datestyle', 'ISO, DMY', false);
    -- The screens run many short statements whose plans look costly on paper
    -- (per-manifest counts); compiling them costs far more than running them.
    PERFORM set_config('jit', 'off', false);
END
$$;


-- ---------------------------------------------------------------------------
-- Companies a user may see
-- ---------------------------------------------------------------------------

-- A user without rows here sees every company of the group; a user with rows
-- sees only the companies listed. User names are stored in upper case, as
-- zarlo.usuario() gives them.
CREATE TABLE zarlo.usuario_empresa (
    username                         varchar(30) NOT NULL,
    codigo_empresa                   integer NOT NULL,
    PRIMARY KEY (username, codigo_empresa),
    CONSTRAINT fk_usuario_empresa_codigo_empresa FOREIGN KEY (codigo_empresa)
        REFERENCES zarlo_fis.empresa (codigo_empresa),
    CONSTRAINT ck_usuario_empresa_username_maiusculo CHECK (username = upper(username))
);
COMMENT ON CONSTRAINT ck_usuario_empresa_username_maiusculo ON zarlo.usuario_empresa
    IS 'o nome do usuário deve ser gravado em letras maiúsculas';


-- 1 when the company exists and the session user may see it, else 0.
CREATE FUNCTION zarlo.permissao_empresa(p_empresa integer) RETURNS integer
LANGUAGE sql STABLE PARALLEL SAFE AS $$
    SELECT CASE
             WHEN NOT EXISTS (SELECT 1 FROM zarlo_fis.empresa e WHERE e.codigo_empresa = p_empresa) THEN 0
             WHEN NOT EXISTS (SELECT 1 FROM zarlo.usuario_empresa u WHERE u.username = zarlo.usuario()) THEN 1
             WHEN EXISTS (SELECT 1
                            FROM zarlo.usuario_empresa u
                           WHERE u.username = zarlo.usuario()
                             AND u.codigo_empresa = p_empresa) THEN 1
             ELSE 0
           END
$$;


-- ---------------------------------------------------------------------------
-- Digits of a text (tax numbers typed with or without punctuation)
-- ---------------------------------------------------------------------------

-- Only the digits 0-9 of the text. A text without any digit (and NULL) gives
-- NULL, as the suite has always treated an empty text: two tax numbers that
-- have no digits therefore never compare equal.
CREATE FUNCTION zarlo.so_numero(p text) RETURNS text
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$
    SELECT NULLIF(regexp_replace(p, '[^0-9]', '', 'g'), '')
$$;


-- ---------------------------------------------------------------------------
-- Readable error texts
-- ---------------------------------------------------------------------------

-- Turns the raw text of a database error, as the client driver reports it,
-- into a message for the user. The raw text is the server's report
--     ERROR:  <message>
--     DETAIL:  <detail>        HINT:, CONTEXT:, LINE n:, ... optional
-- possibly with the driver's own words ("QPSQL: Unable to create query")
-- before or after it and the SQLSTATE in parentheses at its end ("(23505)").
-- Messages raised on purpose by our routines (RAISE) are already meant for
-- the user and are returned whole, without the CONTEXT lines. Constraint
-- violations name the table, column and key. Anything else gives the first
-- line of the message without its severity; a text with no severity at all
-- (an error of the program itself) is returned as it is.
--
-- It never raises: it runs inside the error presenter. NULL or an empty text
-- gives ''.
CREATE FUNCTION zarlo.pkg_erro__mensagem_erro(p_erro text) RETURNS text
LANGUAGE plpgsql STABLE AS $$
DECLARE
    v_texto      text;
    v_linhas     text[];
    v_linha      text;
    v_inicio     integer;
    v_severidade boolean;
    v_secao      text := 'MENSAGEM';
    v_partes     text[] := '{}';
    v_estado     text;      -- SQLSTATE, when the text carries one
    v_mensagem   text;      -- every line of the message
    v_primeira   text;      -- its first line
    v_detalhe    text;      -- first line of DETAIL
    v_contexto   text;      -- every line of CONTEXT
    v_chave      text;
    v_tabela     text;
    v_outra      text;
    v_regra      text;
    m            text[];
    d            text[];
BEGIN
    IF p_erro IS NULL OR btrim(p_erro, E' \t\r\n') = '' THEN
        RETURN '';
    END IF;

    BEGIN
        v_texto := replace(p_erro, E'\r\n', E'\n');

        -- The driver's own words say only which call failed.
        v_texto := regexp_replace(v_texto, 'QPSQL:\s*[A-Z][a-z]*( [a-z]+)*\.?', '', 'g');

        -- SQLSTATE appended at the end: five characters of a known class.
        m := regexp_match(v_texto, '\(([0-9A-Z]{5})\)\s*$');
        IF m IS NOT NULL AND m[1] ~ '[0-9]'
           AND left(m[1], 2) IN ('01','02','03','08','09','0A','0B','0F','0L','0P','0Z','20','21',
                                 '22','23','24','25','26','27','28','2B','2D','2F','34','38','39',
                                 '3B','3D','3F','40','42','44','53','54','55','57','58','72','F0',
                                 'HV','P0','XX') THEN
            v_estado := m[1];
            v_texto := regexp_replace(v_texto, '\s*\([0-9A-Z]{5}\)\s*$', '');
        END IF;

        -- The message starts at the first line with a severity; without one,
        -- at the first line.
        v_linhas := string_to_array(v_texto, E'\n');
        FOR i IN 1 .. COALESCE(array_length(v_linhas, 1), 0) LOOP
            IF v_linhas[i] ~ '^\s*(ERROR|ERRO|FATAL|PANIC):' THEN
                v_inicio := i;
                EXIT;
            END IF;
        END LOOP;
        v_severidade := v_inicio IS NOT NULL;
        v_inicio := COALESCE(v_inicio, 1);

        FOR i IN v_inicio .. COALESCE(array_length(v_linhas, 1), 0) LOOP
            v_linha := v_linhas[i];
            IF i = v_inicio AND v_severidade THEN
                v_linha := regexp_replace(v_linha, '^\s*[A-Z]+:\s*', '');
                -- verbose form: "ERROR:  23505: duplicate key ..."
                m := regexp_match(v_linha, '^([0-9A-Z]{5}):\s+(.*)$');
                IF m IS NOT NULL AND m[1] ~ '[0-9]' THEN
                    v_estado := COALESCE(v_estado, m[1]);
                    v_linha := m[2];
                END IF;
            ELSE
                m := regexp_match(v_linha, '^(DETAIL|HINT|CONTEXT|QUERY|STATEMENT|LOCATION|LINE [0-9]+):\s*(.*)$');
                IF m IS NOT NULL THEN
                    v_secao := m[1];
                    v_linha := m[2];
                END IF;
            END IF;

            IF v_secao = 'MENSAGEM' THEN
                v_partes := v_partes || v_linha;
            ELSIF v_secao = 'DETAIL' AND v_detalhe IS NULL THEN
                v_detalhe := btrim(v_linha);
            ELSIF v_secao = 'CONTEXT' THEN
                v_contexto := concat_ws(E'\n', v_contexto, v_linha);
            END IF;
        END LOOP;

        v_mensagem := btrim(array_to_string(v_partes, E'\n'), E' \t\n');
        v_primeira := btrim(split_part(v_mensagem, E'\n', 1));

        -- Unique key.
        m := regexp_match(v_primeira, '^duplicate key value violates unique constraint "([^"]*)"');
        IF m IS NOT NULL THEN
            v_chave := (regexp_match(v_detalhe, '^Key (.*) already exists\.?$'))[1];
            -- the constraint (or a unique index) names its table
            SELECT CASE WHEN count(DISTINCT x.tabela) = 1 THEN min(x.tabela) END
              INTO v_tabela
              FROM (SELECT t.relname::text AS tabela
                      FROM pg_catalog.pg_constraint c
                      JOIN pg_catalog.pg_class t ON t.oid = c.conrelid
                     WHERE c.conname = m[1]
                    UNION ALL
                    SELECT t.relname::text
                      FROM pg_catalog.pg_class i
                      JOIN pg_catalog.pg_index x ON x.indexrelid = i.oid
                      JOIN pg_catalog.pg_class t ON t.oid = x.indrelid
                     WHERE i.relname = m[1]) x;
            RETURN 'Registro duplicado: já existe um registro com '
                   || COALESCE('a chave ' || v_chave, 'os mesmos dados')
                   || COALESCE(' em ' || v_tabela, '') || '.';
        END IF;

        -- Foreign key: the referenced row does not exist.
        m := regexp_match(v_primeira, '^insert or update on table "([^"]*)" violates foreign key constraint "([^"]*)"');
        IF m IS NOT NULL THEN
            d := regexp_match(v_detalhe, '^Key (.*) is not present in table "([^"]*)"\.?$');
            v_chave := d[1];
            v_outra := d[2];
            IF v_outra IS NULL THEN
                SELECT min(p.relname::text)
                  INTO v_outra
                  FROM pg_catalog.pg_constraint c
                  JOIN pg_catalog.pg_class t ON t.oid = c.conrelid
                  JOIN pg_catalog.pg_class p ON p.oid = c.confrelid
                 WHERE c.conname = m[2] AND c.contype = 'f' AND t.relname = m[1];
            END IF;
            RETURN 'Registro não encontrado: '
                   || CASE WHEN v_chave IS NOT NULL THEN 'a chave ' || v_chave || ' informada em '
                           ELSE 'o valor informado em ' END
                   || m[1] || ' não existe '
                   || COALESCE('em ' || v_outra, 'no cadastro relacionado') || '.';
        END IF;

        -- Foreign key: the row is still referenced by another table.
        m := regexp_match(v_primeira, '^update or delete on table "([^"]*)" violates foreign key constraint "([^"]*)" on table "([^"]*)"');
        IF m IS NOT NULL THEN
            v_chave := (regexp_match(v_detalhe, '^Key (.*) is still referenced from table "([^"]*)"\.?$'))[1];
            RETURN 'Registro em uso: o registro de ' || m[1]
                   || COALESCE(' com a chave ' || v_chave, '')
                   || ' ainda é referenciado em ' || m[3]
                   || ' e não pode ser excluído nem ter a chave alterada.';
        END IF;

        -- Required column.
        m := regexp_match(v_primeira, '^null value in column "([^"]*)"(?: of relation "([^"]*)")? violates not-null constraint');
        IF m IS NOT NULL THEN
            RETURN 'Campo obrigatório não informado: ' || m[1] || COALESCE(' em ' || m[2], '') || '.';
        END IF;

        -- Check constraint: its comment, when it has one, says the rule in words.
        m := regexp_match(v_primeira, '^new row for relation "([^"]*)" violates check constraint "([^"]*)"');
        IF m IS NOT NULL THEN
            SELECT min(pg_catalog.obj_description(c.oid, 'pg_constraint'))
              INTO v_regra
              FROM pg_catalog.pg_constraint c
              JOIN pg_catalog.pg_class t ON t.oid = c.conrelid
             WHERE c.conname = m[2] AND c.contype = 'c' AND t.relname = m[1];
            v_regra := btrim(v_regra);
            RETURN 'Valor inválido em ' || m[1] || ': '
                   || CASE WHEN v_regra IS NULL OR v_regra = '' THEN 'a regra "' || m[2] || '" não foi atendida.'
                           WHEN v_regra ~ '[.!?]$' THEN v_regra
                           ELSE v_regra || '.' END;
        END IF;

        -- Raised on purpose by a routine: the text is for the user already.
        IF v_estado = 'P0001' OR v_contexto ~ '(^|\n)PL/pgSQL function .* at RAISE' THEN
            RETURN v_mensagem;
        END IF;

        -- A few other errors a user can meet while working.
        m := regexp_match(v_primeira, '^value too long for type character(?: varying)?\(([0-9]+)\)');
        IF m IS NOT NULL THEN
            RETURN 'Texto muito longo: o campo aceita no máximo ' || m[1] || ' caracteres.';
        END IF;
        IF v_primeira ~ '^numeric field overflow' THEN
            RETURN 'Valor numérico maior do que o campo aceita.';
        END IF;
        m := regexp_match(v_primeira, '^invalid input syntax for type ([a-z ]+): (".*")$');
        IF m IS NOT NULL THEN
            RETURN 'Valor inválido: ' || m[2] || ' não é '
                   || CASE WHEN m[1] IN ('integer', 'bigint', 'smallint') THEN 'um número inteiro'
                           WHEN m[1] IN ('numeric', 'real', 'double precision') THEN 'um número'
                           WHEN m[1] = 'date' THEN 'uma data'
                           WHEN m[1] LIKE 'timestamp%' THEN 'uma data e hora'
                           ELSE 'um valor do tipo ' || m[1] END
                   || ' válido.';
        END IF;
        m := regexp_match(v_primeira, '^date/time field value out of range: (".*")');
        IF m IS NOT NULL THEN
            RETURN 'Data inválida: ' || m[1] || '.';
        END IF;
        m := regexp_match(v_primeira, '^value (".*") is out of range for type ([a-z ]+)$');
        IF m IS NOT NULL THEN
            RETURN 'Valor fora do limite: ' || m[1] || ' é grande demais para o campo.';
        END IF;
        m := regexp_match(v_primeira, '^permission denied for [a-z ]+ ([^ ]+)$');
        IF m IS NOT NULL THEN
            RETURN 'Acesso negado: o usuário não tem permissão sobre ' || m[1] || '.';
        END IF;
        m := regexp_match(v_primeira, '^new row violates row-level security policy for table "([^"]*)"');
        IF m IS NOT NULL THEN
            RETURN 'Acesso negado: o usuário não pode gravar em ' || m[1] || '.';
        END IF;
        IF v_primeira ~ '^(deadlock detected|could not serialize access)' THEN
            RETURN 'Conflito com outra estação: a operação foi cancelada. Tente novamente.';
        END IF;
        IF v_primeira ~ '^(could not obtain lock on|canceling statement due to lock timeout)' THEN
            RETURN 'Registro em uso por outra estação. Tente novamente em instantes.';
        END IF;
        IF v_primeira ~ '^current transaction is aborted' THEN
            RETURN 'A operação foi interrompida por um erro anterior. Cancele e tente novamente.';
        END IF;

        IF v_severidade THEN
            RETURN v_primeira;
        END IF;
        RETURN v_mensagem;
    EXCEPTION WHEN OTHERS THEN
        RETURN btrim(split_part(p_erro, E'\n', 1));
    END;
END
$$;


-- ---------------------------------------------------------------------------
-- Label layouts
-- ---------------------------------------------------------------------------

-- Marks a label layout as used today. The row is written only on the first
-- label of the day, so printing on several stations does not queue them on
-- the same row lock for every label.
CREATE FUNCTION zarlo_ven.pkg_layout_exp__setar_data_utilizacao(p_id_layout_exp bigint) RETURNS void
LANGUAGE sql AS $$
    UPDATE zarlo_ven.layout_exp
       SET data_utilizacao = current_date
     WHERE id_layout_exp = p_id_layout_exp
       AND data_utilizacao IS DISTINCT FROM current_date
$$;
