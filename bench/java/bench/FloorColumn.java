package bench;

/**
 * The floor natives: the same signatures, only the JNI work each behaviour requires. The
 * deleting floor differs only in its lists, which give up every element's local reference.
 */
final class FloorColumn implements Column {
    private final boolean deleting;

    FloorColumn(boolean deleting) {
        this.deleting = deleting;
    }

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
        if (deleting) {
            return calls -> {
                long sink = 0;
                for (int i = 0; i < calls; i++) sink += Column.fold(DeletingFloor.cHBCatGetCells(count));
                return sink;
            };
        }
        return calls -> {
            long sink = 0;
            for (int i = 0; i < calls; i++) sink += Column.fold(Floor.cHBCatGetCells(count));
            return sink;
        };
    }

    @Override
    public Op fileList(String[] names) {
        if (deleting) {
            return calls -> {
                long sink = 0;
                for (int i = 0; i < calls; i++) sink += DeletingFloor.kxCatSetFileList(SET, names) ? 1 : 0;
                return sink;
            };
        }
        return calls -> {
            long sink = 0;
            for (int i = 0; i < calls; i++) sink += Floor.kxCatSetFileList(SET, names) ? 1 : 0;
            return sink;
        };
    }

    @Override
    public Op libraryObject() {
        if (deleting) {
            DeletingFloorLibObj record = new DeletingFloorLibObj();
            return calls -> {
                long sink = 0;
                for (int i = 0; i < calls; i++) {
                    record.fileString = null;
                    sink += record.kxCatGetLibObj(ELEMENT) ? Column.fold(record.fileString) : 0;
                }
                return sink;
            };
        }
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

    @Override
    public Op failingCall() {
        return calls -> {
            long sink = 0;
            for (int i = 0; i < calls; i++) sink += Column.fold(Floor.kxCatGetCatName(FAILING));
            return sink;
        };
    }

    @Override
    public Op initWithPrevious() {
        return calls -> {
            long sink = 0;
            for (int i = 0; i < calls; i++) sink += Floor.kxCatInit(ROOT, 0, SET);
            return sink;
        };
    }

    @Override
    public Op iteratorWalk(long count) {
        return calls -> {
            long sink = 0;
            for (int i = 0; i < calls; i++) {
                long iterator = Floor.kxCatGetIter(count, 1, 0, 0);
                for (long element; (element = Floor.kxCatIterNext(iterator)) != 0; ) sink += element;
                sink += Floor.kxCatFreeIter(iterator);
            }
            return sink;
        };
    }

    /** The workload's calls between the file list and the record; the same for both floors. */
    static long opening(long set) {
        long sink = 0;
        long file = Floor.kxCatAddCatFile(set, "analog.kxcat", null);
        long amplifiers = Floor.kxCatFindCat(file, 0, "amplifiers");
        sink += Floor.kxCatFindCat(file, amplifiers, "opamps");
        sink += Floor.kxCatFindCat(set, 0, "amplifiers/regulators");
        long iterator = Floor.kxCatGetIter(WALKED, 1, 0, 0);
        for (long element; (element = Floor.kxCatIterNext(iterator)) != 0; ) {
            sink += Column.fold(Floor.kxCatGetCatName(element));
        }
        sink += Floor.kxCatFreeIter(iterator);
        return sink + file;
    }

    /** The workload's calls between the record and the cells; the same for both floors. */
    static long closing(long set) {
        long sink = Floor.kxCatIsModified(set);
        sink += Floor.kxCatSave(set, null, null);
        long fresh = Floor.kxCatInit(ROOT, 0, set);
        Floor.kxCatFreeHandle(fresh);
        sink += Floor.cHBCatSubItem(CELLS, "ldo3v3") ? 1 : 0;
        return sink;
    }

    @Override
    public Op workload() {
        if (deleting) {
            DeletingFloorLibObj record = new DeletingFloorLibObj();
            return calls -> {
                long sink = 0;
                for (int i = 0; i < calls; i++) {
                    long set = Floor.kxCatInit(ROOT, 0, 0);
                    sink += DeletingFloor.kxCatSetFileList(set, FILES) ? 1 : 0;
                    sink += opening(set);
                    record.fileString = null;
                    sink += record.kxCatGetLibObj(ELEMENT) ? Column.fold(record.fileString) : 0;
                    sink += closing(set);
                    sink += Column.fold(DeletingFloor.cHBCatGetCells(CELLS));
                }
                return sink;
            };
        }
        FloorLibObj record = new FloorLibObj();
        return calls -> {
            long sink = 0;
            for (int i = 0; i < calls; i++) {
                long set = Floor.kxCatInit(ROOT, 0, 0);
                sink += Floor.kxCatSetFileList(set, FILES) ? 1 : 0;
                sink += opening(set);
                record.fileString = null;
                sink += record.kxCatGetLibObj(ELEMENT) ? Column.fold(record.fileString) : 0;
                sink += closing(set);
                sink += Column.fold(Floor.cHBCatGetCells(CELLS));
            }
            return sink;
        };
    }
}
