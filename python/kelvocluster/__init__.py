"""Python binding of KelvoCluster, a Chinese text-clustering library.

    from kelvocluster import Clusterer

    with Clusterer(max_clusters=1000, max_docs=200) as c:
        c.add_file("a.txt")
        c.add("足球比赛……", "doc-2")
        for cluster in c.result():
            print(cluster.id, cluster.words, cluster.documents)

The package loads the shared library ``libKelvoCluster.so.1`` with ctypes
and finds the library and the default lexicon where ``make install`` put
them, where a build left them (``$KELVO_BUILD_DIR``), or where the
arguments ``library=`` / ``lexicon=`` or the environment variables
``KELVO_LIBRARY`` / ``KELVO_LEXICON`` say. The library keeps one global
state per process and works in the current directory: see ``Clusterer``
for how the package deals with that.
"""

from ._clusterer import Clusterer
from ._errors import KelvoClusterError
from ._locate import find_lexicon, find_library
from ._result import Cluster, parse_result

__all__ = ["Clusterer", "Cluster", "KelvoClusterError", "parse_result",
           "find_library", "find_lexicon"]
__version__ = "1.0.0"
