"""The order of the level templates: ObjectsLevel<N> is SEQUENCE[N - 1].

("leaf", k) is the k-th leaf level of make_levels.py (its pictures are
level<k>_area<A>.png); ("rescue", k) the k-th rescue level of
make_rescue_levels.py. A rescue level comes every third level, so a new
player meets the rescue mode early.
"""

SEQUENCE = [
    ("leaf", 1), ("leaf", 2), ("rescue", 1),
    ("leaf", 3), ("leaf", 4), ("rescue", 2),
    ("leaf", 5), ("rescue", 3),
]
