-- Settings rows keep the order they were written in. That order decides which of two rows of a
-- kind the loader keeps and how the taxes screen lists the rates, and a table without a key
-- hands its rows back in whatever order freed space was reused.

ALTER TABLE VARIOS ADD ORDEN INTEGER;

CREATE SEQUENCE GEN_VARIOS_ORDEN;

UPDATE VARIOS SET ORDEN = NEXT VALUE FOR GEN_VARIOS_ORDEN;

SET TERM ^ ;

CREATE TRIGGER VARIOS_ORDEN FOR VARIOS BEFORE INSERT AS
BEGIN
    IF (NEW.ORDEN IS NULL) THEN
        NEW.ORDEN = NEXT VALUE FOR GEN_VARIOS_ORDEN;
END^

SET TERM ; ^

CREATE INDEX IX_VARIOS_ORDEN ON VARIOS (ORDEN);
