package COM.quorvel.ryl;

/**
 * The category-file engine, reached through riza_ra.
 *
 * <p>Every handle is an engine object carried in a long; 0 means none. The engine owns what it
 * hands out: free a set with {@link #kxCatFreeHandle} (or by passing it as the previous set to
 * {@link #kxCatInit}) and an iterator with {@link #kxCatFreeIter}; handles that only name objects
 * inside a set (files, categories, library objects, properties, includes, links, parents) are
 * never freed: they go with their set. A failing engine call writes one line on standard error,
 * {@code Java_COM_quorvel_ryl_CategoryNI_<method> failed.}, and returns a neutral or partial
 * result; no method throws an exception of its own.
 *
 * <p>The {@code table} of {@link #kxCatAppendFileList} and {@link #kxCatSetFileList} is a
 * null-terminated list of {@code strdup} copies of the elements of {@code names}, in order, made
 * before the call and freed right after it: the engine copies what it keeps. Filling stops at
 * the first null element, the first element whose bytes the VM will not lend and the first copy
 * that cannot be made; the engine gets the names before it (none, if the first element stops
 * it). Up to 1023 names fit a fixed table; a longer array gets a table of its own length, or,
 * where that cannot be allocated, its first 1023 names.
 */
public final class CategoryNI {
    static {
        System.loadLibrary("riza_ra");
    }

    private CategoryNI() {
    }

    // Category sets and files

    /**
     * Makes a category set: calls {@code kxCatFreeHandle(previous)} first when {@code previous}
     * is not 0 (tested on all 64 bits; its status is not looked at and writes no line), then
     * {@code kxCatInit(0, 0, text, handle, &set)}.
     *
     * <p>Refused: {@code text} null: 0, and {@code previous} is not freed.
     *
     * <p>Line: when the status of {@code kxCatInit} is not 0.
     *
     * <p>Release: the set is freed by {@link #kxCatFreeHandle}, or by passing it as
     * {@code previous} to this method (freed before the new set is made, even when that call
     * fails).
     *
     * @param text borrowed, the third argument of {@code kxCatInit}
     * @param handle narrowed, the fourth argument of {@code kxCatInit}
     * @param previous a set to free first, or 0 for none
     * @return handle: {@code set}, even on failure
     */
    public static native long kxCatInit(String text, long handle, long previous);

    /**
     * Frees a category set: calls {@code kxCatFreeHandle(handle)}.
     *
     * <p>Refused: nothing.
     *
     * <p>Line: when the status is not 0.
     *
     * @param handle the set, narrowed
     */
    public static native void kxCatFreeHandle(long handle);

    /**
     * Saves a category set: calls {@code kxCatSave(set, first, second)}.
     *
     * <p>Refused: nothing; a null text is passed as null.
     *
     * <p>Line: when the status is not 0.
     *
     * @param set the set, narrowed
     * @param first borrowed, the second argument
     * @param second borrowed, the third argument
     * @return 0 when the status is 0, else 1 (the engine's own value does not reach Java)
     */
    public static native int kxCatSave(long set, String first, String second);

    /**
     * Adds a category file to a set: calls {@code kxCatAddCatFile(set, first, second, &file)};
     * the texts are given back in reverse order.
     *
     * <p>Refused: nothing; a null text is passed as null.
     *
     * <p>Line: when the status is not 0.
     *
     * <p>Release: never; the file goes with its set.
     *
     * @param set the set, narrowed
     * @param first borrowed, the second argument
     * @param second borrowed, the third argument
     * @return handle: {@code file}, even on failure
     */
    public static native long kxCatAddCatFile(long set, String first, String second);

    /**
     * Asks whether a set was modified: calls {@code kxCatIsModified(set)}.
     *
     * <p>Refused: nothing.
     *
     * <p>Line: none.
     *
     * @param set the set, narrowed
     * @return the engine's {@code int}, all 32 bits
     */
    public static native int kxCatIsModified(long set);

    /**
     * Asks whether a set needs a refresh: calls {@code kxCatNeedRefresh(set)}.
     *
     * <p>Refused: nothing.
     *
     * <p>Line: none.
     *
     * @param set the set, narrowed
     * @return the engine's {@code int}, all 32 bits
     */
    public static native int kxCatNeedRefresh(long set);

    /**
     * Appends names to a set's file list: calls {@code kxCatAppendFileList(set, table, flag ? 1 : 0)}
     * with the {@code table} the class describes.
     *
     * <p>Refused: {@code names} null: false.
     *
     * <p>Line: none.
     *
     * @param set the set, narrowed
     * @param names the names, copied into {@code table}
     * @param flag the third argument, as exactly 1 or 0
     * @return low byte of the engine's answer
     */
    public static native boolean kxCatAppendFileList(long set, String[] names, boolean flag);

    /**
     * Sets a set's file list: calls {@code kxCatSetFileList(set, table)} with the {@code table}
     * the class describes.
     *
     * <p>Refused: {@code names} null: false.
     *
     * <p>Line: none.
     *
     * @param set the set, narrowed
     * @param names the names, copied into {@code table}
     * @return low byte of the engine's answer
     */
    public static native boolean kxCatSetFileList(long set, String[] names);

    /**
     * The library name of a category file: calls {@code kxCatInspectFile(file, 0, &libraryName)}.
     *
     * <p>Refused: nothing.
     *
     * <p>Line: when the status is not 0.
     *
     * @param file the file, narrowed
     * @return text: {@code libraryName}; null on failure
     */
    public static native String kxCatGetLibName(long file);

    /**
     * Asks whether a category file is read-only: calls {@code kxCatIsFileReadOnly(file)}.
     *
     * <p>Refused: nothing.
     *
     * <p>Line: none.
     *
     * @param file the file, narrowed
     * @return the engine's {@code int}, all 32 bits
     */
    public static native int kxCatIsFileReadOnly(long file);

    /**
     * The path of a category file: calls {@code kxCatInspectFile(file, &path, 0)}.
     *
     * <p>Refused: nothing.
     *
     * <p>Line: when the status is not 0.
     *
     * @param file the file, narrowed
     * @return text: {@code path}, even on failure
     */
    public static native String kxCatGetFilePath(long file);

    // Reading and iteration

    /**
     * The name of a category: calls {@code kxCatInspectCat(category, &name, 0, 0, 0, 0)}.
     *
     * <p>Refused: nothing.
     *
     * <p>Line: when the status is not 0.
     *
     * @param category the category, narrowed
     * @return text: {@code name}, even on failure
     */
    public static native String kxCatGetCatName(long category);

    /**
     * The hierarchical name of a category: calls {@code kxCatGetHierCatName(category)}.
     *
     * <p>Refused: nothing.
     *
     * <p>Line: none.
     *
     * @param category the category, narrowed
     * @return text: the operation's result
     */
    public static native String kxCatGetHierCatName(long category);

    /**
     * The path of an include: calls {@code kxCatInspectInclude(include, &file)}, then, if that
     * succeeded, {@code kxCatInspectFile(file, &path, 0)}.
     *
     * <p>Refused: nothing.
     *
     * <p>Line: once, for whichever call failed.
     *
     * @param include the include, narrowed
     * @return text: {@code path}; null when either call fails
     */
    public static native String kxCatGetIncludePath(long include);

    /**
     * The name of a link: calls {@code kxCatInspectLink(link, &name, 0)}.
     *
     * <p>Refused: nothing.
     *
     * <p>Line: when the status is not 0.
     *
     * @param link the link, narrowed
     * @return text: {@code name}; null on failure
     */
    public static native String kxCatGetLinkName(long link);

    /**
     * The category a link leads to: calls {@code kxCatInspectLink(link, 0, &category)}.
     *
     * <p>Refused: nothing.
     *
     * <p>Line: when the status is not 0.
     *
     * <p>Release: never; the category goes with its set.
     *
     * @param link the link, narrowed
     * @return handle: {@code category}; 0 on failure
     */
    public static native long kxCatGetLinkedCat(long link);

    /**
     * The name of a property: calls {@code kxCatInspectProp(property, &name, 0, 0)}.
     *
     * <p>Refused: nothing.
     *
     * <p>Line: when the status is not 0.
     *
     * @param property the property, narrowed
     * @return text: {@code name}; null on failure
     */
    public static native String kxCatGetPropName(long property);

    /**
     * The value of a property: calls {@code kxCatInspectProp(property, 0, &value, 0)}.
     *
     * <p>Refused: nothing.
     *
     * <p>Line: when the status is not 0.
     *
     * @param property the property, narrowed
     * @return text: {@code value}; null on failure
     */
    public static native String kxCatGetPropValue(long property);

    /**
     * The file of a property: calls {@code kxCatInspectProp(property, 0, 0, &file)}.
     *
     * <p>Refused: nothing.
     *
     * <p>Line: when the status is not 0.
     *
     * <p>Release: never; the file goes with its set.
     *
     * @param property the property, narrowed
     * @return handle: {@code file}; 0 on failure
     */
    public static native long kxCatGetPropFile(long property);

    /**
     * Frees an iterator: calls {@code kxCatFreeIter(iterator)}.
     *
     * <p>Refused: nothing.
     *
     * <p>Line: none.
     *
     * @param iterator the iterator, narrowed
     * @return the engine's {@code int}, all 32 bits
     */
    public static native int kxCatFreeIter(long iterator);

    /**
     * Makes an iterator: calls {@code kxCatGetIter(first, value, second, third, 0)}.
     *
     * <p>Refused: nothing.
     *
     * <p>Line: none.
     *
     * <p>Release: by {@link #kxCatFreeIter}.
     *
     * @param first narrowed, the first argument
     * @param value unchanged, the second argument
     * @param second narrowed, the third argument
     * @param third narrowed, the fourth argument
     * @return handle: the operation's result
     */
    public static native long kxCatGetIter(long first, int value, long second, long third);

    /**
     * The next element of an iterator: calls {@code kxCatIterNext(iterator)}.
     *
     * <p>Refused: nothing.
     *
     * <p>Line: none.
     *
     * <p>Release: never; the element goes with its set.
     *
     * @param iterator the iterator, narrowed
     * @return handle: the operation's result
     */
    public static native long kxCatIterNext(long iterator);

    /**
     * The kind of an engine object: calls {@code kxCatGetSpecType(handle)}.
     *
     * <p>Refused: nothing.
     *
     * <p>Line: none.
     *
     * @param handle the object, narrowed
     * @return the engine's {@code int}, all 32 bits
     */
    public static native int kxCatGetSpecType(long handle);

    /**
     * The parent of an engine object: calls {@code kxCatGetParent(handle)}.
     *
     * <p>Refused: nothing.
     *
     * <p>Line: none.
     *
     * <p>Release: never; the parent goes with its set.
     *
     * @param handle the object, narrowed
     * @return handle: the operation's result
     */
    public static native long kxCatGetParent(long handle);

    /**
     * Finds a category by name: calls {@code kxCatFindCat(first, second, name)}.
     *
     * <p>Refused: {@code name} null: 0.
     *
     * <p>Line: none.
     *
     * <p>Release: never; the category goes with its set.
     *
     * @param first narrowed, the first argument
     * @param second narrowed, the second argument
     * @param name borrowed, the third argument
     * @return handle: the operation's result
     */
    public static native long kxCatFindCat(long first, long second, String name);

    // Editing

    /**
     * Adds a category: calls {@code kxCatAddCat(first, second, name, &category)}.
     *
     * <p>Refused: {@code name} null: 0.
     *
     * <p>Line: when the status is not 0.
     *
     * <p>Release: never; the category goes with its set.
     *
     * @param first narrowed, the first argument
     * @param second narrowed, the second argument
     * @param name borrowed, the third argument
     * @return handle: {@code category}, even on failure
     */
    public static native long kxCatAddCat(long first, long second, String name);

    /**
     * Removes a category: calls {@code kxCatRemoveCat(first, second, flag)}.
     *
     * <p>Refused: nothing.
     *
     * <p>Line: when the status is not 0.
     *
     * @param first narrowed, the first argument
     * @param second narrowed, the second argument
     * @param flag the third argument: the flag's byte as an {@code int}, as the VM passed it
     *     (1 for true)
     * @return status to boolean
     */
    public static native boolean kxCatRemoveCat(long first, long second, boolean flag);

    /**
     * Adds a library object: calls
     * {@code kxCatAddElem(first, second, library, cell, view, file, &element)}.
     *
     * <p>Refused: nothing; a null text is passed as null.
     *
     * <p>Line: when the status is not 0.
     *
     * <p>Release: never; the library object goes with its set.
     *
     * @param first narrowed, the first argument
     * @param second narrowed, the second argument
     * @param library borrowed, the third argument
     * @param cell borrowed, the fourth argument
     * @param view borrowed, the fifth argument
     * @param file borrowed, the sixth argument
     * @return handle: {@code element}, even on failure
     */
    public static native long kxCatAddLibObj(long first, long second, String library, String cell,
                                             String view, String file);

    /**
     * Removes a library object: calls {@code kxCatRemoveElem(first, second)}.
     *
     * <p>Refused: nothing.
     *
     * <p>Line: when the status is not 0.
     *
     * @param first narrowed, the first argument
     * @param second narrowed, the second argument
     * @return status to boolean
     */
    public static native boolean kxCatRemoveLibObj(long first, long second);

    /**
     * Adds a property: calls {@code kxCatAddProp(first, second, name, value)}.
     *
     * <p>Refused: {@code name} or {@code value} null: false.
     *
     * <p>Line: when the status is not 0.
     *
     * @param first narrowed, the first argument
     * @param second narrowed, the second argument
     * @param name borrowed, the third argument
     * @param value borrowed, the fourth argument
     * @return status to boolean
     */
    public static native boolean kxCatAddProp(long first, long second, String name, String value);

    /**
     * Removes a property: calls {@code kxCatRemoveProp(property)}.
     *
     * <p>Refused: nothing.
     *
     * <p>Line: when the status is not 0.
     *
     * @param property the property, narrowed
     * @return status to boolean
     */
    public static native boolean kxCatRemoveProp(long property);

    /**
     * Adds an include: calls {@code kxCatAddInclude(first, path)}.
     *
     * <p>Refused: {@code path} null: false.
     *
     * <p>Line: when the status is not 0.
     *
     * @param first narrowed, the first argument
     * @param path borrowed, the second argument
     * @return status to boolean
     */
    public static native boolean kxCatAddInclude(long first, String path);

    /**
     * Removes an include: calls {@code kxCatRemoveInclude(first, second)}.
     *
     * <p>Refused: nothing.
     *
     * <p>Line: when the status is not 0.
     *
     * @param first narrowed, the first argument
     * @param second narrowed, the second argument
     * @return status to boolean
     */
    public static native boolean kxCatRemoveInclude(long first, long second);

    /**
     * Adds a link: calls {@code kxCatAddLink(first, second, name, third)}.
     *
     * <p>Refused: {@code name} null: false.
     *
     * <p>Line: when the status is not 0.
     *
     * @param first narrowed, the first argument
     * @param second narrowed, the second argument
     * @param name borrowed, the third argument
     * @param third narrowed, the fourth argument
     * @return status to boolean
     */
    public static native boolean kxCatAddLink(long first, long second, String name, long third);

    /**
     * Removes a link: calls {@code kxCatRemoveLink(first, second)}.
     *
     * <p>Refused: nothing.
     *
     * <p>Line: when the status is not 0.
     *
     * @param first narrowed, the first argument
     * @param second narrowed, the second argument
     * @return status to boolean
     */
    public static native boolean kxCatRemoveLink(long first, long second);
}
