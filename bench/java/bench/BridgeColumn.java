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

    @Override
    public Op failingCall() {
        return calls -> {
            long sink = 0;
            for (int i = 0; i < calls; i++) sink += Column.fold(CategoryNI.kxCatGetCatName(FAILING));
            return sink;
        };
    }

    @Override
    public Op initWithPrevious() {
        return calls -> {
            long sink = 0;
            for (int i = 0; i < calls; i++) sink += CategoryNI.kxCatInit(ROOT, 0, SET);
            return sink;
        };
    }

    @Override
    public Op iteratorWalk(long count) {
        return calls -> {
            long sink = 0;
            for (int i = 0; i < calls; i++) {
                long iterator = CategoryNI.kxCatGetIter(count, 1, 0, 0);
                for (long element; (element = CategoryNI.kxCatIterNext(iterator)) != 0; ) sink += element;
                sink += CategoryNI.kxCatFreeIter(iterator);
            }
            return sink;
        };
    }

    static long pass(CatLibObj record) {
        long sink = 0;
        long set = CategoryNI.kxCatInit(ROOT, 0, 0);
        sink += CategoryNI.kxCatSetFileList(set, FILES) ? 1 : 0;
        long file = CategoryNI.kxCatAddCatFile(set, "analog.kxcat", null);
        long amplifiers = CategoryNI.kxCatFindCat(file, 0, "amplifiers");
        sink += CategoryNI.kxCatFindCat(file, amplifiers, "opamps");
        sink += CategoryNI.kxCatFindCat(set, 0, "amplifiers/regulators");
        long iterator = CategoryNI.kxCatGetIter(WALKED, 1, 0, 0);
        for (long element; (element = CategoryNI.kxCatIterNext(iterator)) != 0; ) {
            sink += Column.fold(CategoryNI.kxCatGetCatName(element));
        }
        sink += CategoryNI.kxCatFreeIter(iterator);
        record.fileString = null;
        sink += record.kxCatGetLibObj(ELEMENT) ? Column.fold(record.fileString) : 0;
        sink += CategoryNI.kxCatIsModified(set);
        sink += CategoryNI.kxCatSave(set, null, null);
        long fresh = CategoryNI.kxCatInit(ROOT, 0, set);
        CategoryNI.kxCatFreeHandle(fresh);
        sink += HBCat.cHBCatSubItem(CELLS, "ldo3v3") ? 1 : 0;
        sink += Column.fold(HBCat.cHBCatGetCells(CELLS));
        return sink + file;
    }

    @Override
    public Op workload() {
        CatLibObj record = new CatLibObj();
        return calls -> {
            long sink = 0;
            for (int i = 0; i < calls; i++) sink += pass(record);
            return sink;
        };
    }
}
