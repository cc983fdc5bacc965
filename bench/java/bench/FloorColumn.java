package bench;

/** The floor natives: the same signatures, only the JNI work each behaviour requires. */
final class FloorColumn implements Column {
    @Override
    public Op handleOnly() {
        return calls -> {
            long sink = 0;
            for (int i = 0; i < calls; i++) sink += Floor.kxCatIsModified(SET + i);
            return sink;
        };
    }

    @Override
    public Op stringIn(String name) {
        return calls -> {
            long sink = 0;
            for (int i = 0; i < calls; i++) sink += Floor.kxCatFindCat(SET, SECOND, name);
            return sink;
        };
    }

    @Override
    public Op stringOut() {
        return calls -> {
            long sink = 0;
            for (int i = 0; i < calls; i++) sink += Column.fold(Floor.kxCatGetCatName(CATEGORY));
            return sink;
        };
    }

    @Override
    public Op copiedText(String item) {
        return calls -> {
            long sink = 0;
            for (int i = 0; i < calls; i++) sink += Floor.cHBCatSubItem(CATEGORY, item) ? 1 : 0;
            return sink;
        };
    }

    @Override
    public Op cells(long count) {
        return calls -> {
            long sink = 0;
            for (int i = 0; i < calls; i++) sink += Column.fold(Floor.cHBCatGetCells(count));
            return sink;
        };
    }

    @Override
    public Op fileList(String[] names) {
        return calls -> {
            long sink = 0;
            for (int i = 0; i < calls; i++) sink += Floor.kxCatSetFileList(SET, names) ? 1 : 0;
            return sink;
        };
    }

    @Override
    public Op libraryObject() {
        FloorLibObj record = new FloorLibObj();
        return calls -> {
            long sink = 0;
            for (int i = 0; i < calls; i++) {
                record.fileString = null;
                sink += record.kxCatGetLibObj(ELEMENT) ? Column.fold(record.fileString) : 0;
            }
            return sink;
        };
    }
}
