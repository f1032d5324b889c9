// Which build of the demo this is; the local services rewrite it for each bundle they pack.
window.demoBuild = "source";
