-- Schema version: the number of the last script of db/ applied to this database.
CREATE TABLE ESQUEMA (
    VERSION INTEGER NOT NULL
);
