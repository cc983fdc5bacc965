package bench;

import COM.quorvel.ryl.CatLibObj;
import COM.quorvel.ryl.CategoryNI;
import COM.quorvel.ryl.HBCat;

/** The library under test, riza_ra, as a Java program calls it. */
final class BridgeColumn implements Column {
    @Override
    public Op handleOnly() {
        return calls -> {
            long sink = 0;
            for (int i = 0; i < calls; i++) sink += CategoryNI.kxCatIsModified(SET + i);
            return sink;
        };
    }

    @Override
    public Op stringIn(String name) {
        return calls -> {
            long sink = 0;
            for (int i = 0; i < calls; i++) sink += CategoryNI.kxCatFindCat(SET, SECOND, name);
            return sink;
        };
    }

    @Override
    public Op stringOut() {
        return calls -> {
            long sink = 0;
            for (int i = 0; i < calls; i++) sink += Column.fold(CategoryNI.kxCatGetCatName(CATEGORY));
            return sink;
        };
    }

    @Override
    public Op copiedText(String item) {
        return calls -> {
            long sink = 0;
            for (int i = 0; i < calls; i++) sink += HBCat.cHBCatSubItem(CATEGORY, item) ? 1 : 0;
            return sink;
        };
    }

    @Override
    public Op cells(long count) {
        return calls -> {
            long sink = 0;
            for (int i = 0; i < calls; i++) sink += Column.fold(HBCat.cHBCatGetCells(count));
            return sink;
        };
    }

    @Override
    public Op fileList(String[] names) {
        return calls -> {
            long sink = 0;
            for (int i = 0; i < calls; i++) sink += CategoryNI.kxCatSetFileList(SET, names) ? 1 : 0;
            return sink;
        };
    }

    @Override
    public Op libraryObject() {
        CatLibObj record = new CatLibObj();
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
