package org.thisgame.test;

import java.io.File;
import java.net.MalformedURLException;
import java.net.URL;
import java.net.URLClassLoader;

/** Class loaders for the test: one that sees a folder the class path does not. */
public final class Loaders {
    private Loaders() {}

    public static ClassLoader forFolder(String folder) throws MalformedURLException {
        return new URLClassLoader(new URL[] {new File(folder).toURI().toURL()},
                Loaders.class.getClassLoader());
    }
}
