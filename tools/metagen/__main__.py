"""Entry point: python3 tools/metagen --profile NAME --output DIR FILES..."""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))

from metagen.cli import main  # noqa: E402

sys.exit(main())
